#pragma once

#include "platform/ScreenGrabber.h"

#include <QHash>

#include <vector>

namespace nemi::test {

// A screen of one colour whose answers the test sets; it records the
// rectangles grabbed.
class FakeScreenGrabber : public ScreenGrabber {
public:
    static QColor screenColour() { return {0x20, 0xA0, 0x40}; }

    std::optional<CaptureFailure> unreachable;
    std::optional<CaptureFailure> grabFailure;
    QHash<std::int64_t, QRegion> shapes;
    std::vector<QRect> grabs;

    std::optional<CaptureFailure> reachable(double) override { return unreachable; }
    std::expected<QImage, CaptureFailure> grab(const QRect& source, double) override
    {
        grabs.push_back(source);
        if (grabFailure) {
            return std::unexpected(*grabFailure);
        }
        QImage image(source.size(), QImage::Format_RGB32);
        image.fill(screenColour());
        return image;
    }
    std::optional<QRegion> shape(std::int64_t window, double) override
    {
        return shapes.contains(window) ? std::optional(shapes.value(window)) : std::nullopt;
    }
};

} // namespace nemi::test
