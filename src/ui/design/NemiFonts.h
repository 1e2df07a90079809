#pragma once

#include "core/design/NemiTextStyle.h"

#include <QFont>

#include <optional>

namespace nemi {

// The app's faces: "M PLUS 2", rounded and with every weight up to heavy
// (800), and "M PLUS 1 Code" for the mono style; DejaVu stands in where
// they are missing. Sizes are device-independent pixels.
QFont nemiFont(const NemiTypeSetting& setting);
QFont nemiFont(NemiTextStyle style, std::optional<NemiFontWeight> weight = std::nullopt, double textScale = 1.0);

// The face's weight for the design weight.
QFont::Weight qtWeight(NemiFontWeight weight);

} // namespace nemi
