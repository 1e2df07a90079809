#pragma once

#include <QImage>
#include <QPointF>

#include <optional>

namespace nemi {

// The target mark on the crop an approval card shows: a red ring with a
// white rim and a red dot on the point the step aims at.
namespace CardImage {

// The ring's radius on a picture of that size: 4.5 % of its short side, at
// least 9 pixels.
double markRadius(int width, int height);

// A copy with the mark drawn at the point (pixels from the top-left corner);
// nothing for an empty image, and the caller shows the crop unmarked.
std::optional<QImage> marked(const QImage& image, QPointF point);

} // namespace CardImage
} // namespace nemi
