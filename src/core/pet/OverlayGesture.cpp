#include "core/pet/OverlayGesture.h"

namespace nemi {

QString rawValue(OverlayGesture gesture)
{
    switch (gesture) {
    case OverlayGesture::blink:
        return QStringLiteral("blink");
    case OverlayGesture::earTwitch:
        return QStringLiteral("earTwitch");
    case OverlayGesture::tailFlick:
        return QStringLiteral("tailFlick");
    }
    return {};
}

ClosedRange OverlayTiming::gap(OverlayGesture gesture) const
{
    switch (gesture) {
    case OverlayGesture::blink:
        return blinkGap;
    case OverlayGesture::earTwitch:
        return earGap;
    case OverlayGesture::tailFlick:
        return tailGap;
    }
    return blinkGap;
}

ClosedRange OverlayTiming::duration(OverlayGesture gesture) const
{
    switch (gesture) {
    case OverlayGesture::blink:
        return blinkDuration;
    case OverlayGesture::earTwitch:
        return earDuration;
    case OverlayGesture::tailFlick:
        return tailDuration;
    }
    return blinkDuration;
}

} // namespace nemi
