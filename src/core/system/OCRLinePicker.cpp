#include "core/system/OCRLinePicker.h"

#include "core/text/TextEdges.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// The gap from a point to the box's nearer edge on one axis; 0 between them.
double gap(double value, double low, double high)
{
    return std::max({low - value, 0.0, value - high});
}

double distance(const Rect& box, Vec2 point)
{
    return std::hypot(gap(point.x, box.minX(), box.maxX()), gap(point.y, box.minY(), box.maxY()));
}

} // namespace

ScreenText OCRLinePicker::pick(const std::vector<OCRLine>& lines, Vec2 point)
{
    std::vector<const OCRLine*> kept;
    for (const OCRLine& line : lines) {
        if (!trimmedSpaces(line.text).isEmpty()) {
            kept.push_back(&line);
        }
    }
    if (kept.empty()) {
        return {};
    }
    const OCRLine* nearest = nullptr;
    double nearestDistance = 0;
    for (const OCRLine* line : kept) {
        const double d = distance(line->box, point);
        if (!nearest || d < nearestDistance) {
            nearest = line;
            nearestDistance = d;
        }
    }
    ScreenText result;
    if (nearestDistance <= maxLabelDistance) {
        result.text = nearest->text;
    }
    std::ranges::stable_sort(kept, [](const OCRLine* a, const OCRLine* b) {
        return a->box.minY() != b->box.minY() ? a->box.minY() < b->box.minY() : a->box.minX() < b->box.minX();
    });
    QStringList texts;
    for (const OCRLine* line : kept) {
        texts.append(line->text);
    }
    result.context = texts.join(u'\n');
    return result;
}

} // namespace nemi
