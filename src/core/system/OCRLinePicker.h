#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// One line of recognised text.
struct OCRLine {
    QString text;
    // Normalised to the image: 0 to 1 on each axis, origin at the top-left
    // corner, y down.
    Rect box;

    bool operator==(const OCRLine&) const = default;
};

// Text read from the screen around a point: the line at the point and all
// the text around it. Both are absent when nothing was read.
struct ScreenText {
    std::optional<QString> text;
    std::optional<QString> context;

    bool operator==(const ScreenText&) const = default;
};

namespace OCRLinePicker {

// How far from the point (in normalised units) a line may lie and still be
// the point's label.
inline constexpr double maxLabelDistance = 0.1;

// point: normalised like the lines' boxes. The label is the line nearest the
// point (the first recognised on a tie), none beyond maxLabelDistance; the
// context is every line top to bottom, then left to right. Blank lines count
// for neither.
ScreenText pick(const std::vector<OCRLine>& lines, Vec2 point);

} // namespace OCRLinePicker
} // namespace nemi
