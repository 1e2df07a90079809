#include "core/design/NemiTone.h"

namespace nemi {

NemiPalette paletteColorOf(NemiTone tone)
{
    switch (tone) {
    case NemiTone::success:
        return NemiPalette::success;
    case NemiTone::warning:
        return NemiPalette::warning;
    case NemiTone::danger:
        return NemiPalette::danger;
    case NemiTone::info:
        return NemiPalette::info;
    }
    return NemiPalette::info;
}

QString symbolOf(NemiTone tone)
{
    switch (tone) {
    case NemiTone::success:
        return QStringLiteral("checkmark.circle.fill");
    case NemiTone::warning:
    case NemiTone::danger:
        return QStringLiteral("exclamationmark.triangle.fill");
    case NemiTone::info:
        return QStringLiteral("info.circle.fill");
    }
    return QStringLiteral("info.circle.fill");
}

NemiPalette paletteColorOf(NemiAccent accent)
{
    switch (accent) {
    case NemiAccent::tangerine:
        return NemiPalette::tangerine;
    case NemiAccent::sunshine:
        return NemiPalette::sunshine;
    case NemiAccent::mint:
        return NemiPalette::mint;
    case NemiAccent::sky:
        return NemiPalette::sky;
    }
    return NemiPalette::sky;
}

} // namespace nemi
