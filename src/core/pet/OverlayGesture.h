#pragma once

#include "core/RawValue.h"
#include "core/pet/ClosedRange.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// A small gesture played on top of whatever pose the cat holds.
enum class OverlayGesture { blink, earTwitch, tailFlick };

template <>
inline constexpr std::array<OverlayGesture, 3> allCases<OverlayGesture> = {
    OverlayGesture::blink, OverlayGesture::earTwitch, OverlayGesture::tailFlick};

QString rawValue(OverlayGesture gesture);

// Gaps run from the start of one gesture to the start of the next of its kind.
struct OverlayTiming {
    ClosedRange blinkGap{2.2, 6.0};
    ClosedRange blinkDuration{0.25, 0.4};
    ClosedRange earGap{9.0, 20.0};
    ClosedRange earDuration{0.25, 0.4};
    ClosedRange tailGap{12.0, 28.0};
    ClosedRange tailDuration{0.5, 0.8};

    ClosedRange gap(OverlayGesture gesture) const;
    ClosedRange duration(OverlayGesture gesture) const;

    bool operator==(const OverlayTiming&) const = default;
};

} // namespace nemi
