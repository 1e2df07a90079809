#include "ui/design/ShadowCache.h"

#include "ui/design/NemiColors.h"
#include "ui/design/ShapePaths.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace nemi {

namespace {

// Shadow radii are blur radii; the Gaussian's deviation is half of one.
double sigmaOf(double radius)
{
    return radius / 2;
}

// Widths of three box blurs that together approximate the Gaussian.
std::array<int, 3> boxWidths(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4));
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i) {
        out[static_cast<std::size_t>(i)] = i < m ? lower : upper;
    }
    return out;
}

// One box blur of radius r over lines of count pixels: pixel i of line n is at
// n * across + i * along, so rows and columns take the same walk.
void boxPass(const std::vector<std::uint16_t>& in, std::vector<std::uint16_t>& out, int count, int lines, int along,
    int across, int r)
{
    const int window = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        const int base = line * across;
        int sum = 0;
        // Outside the image is transparent.
        for (int i = 0; i <= std::min(r, count - 1); ++i) {
            sum += in[static_cast<std::size_t>(base + i * along)];
        }
        for (int i = 0; i < count; ++i) {
            out[static_cast<std::size_t>(base + i * along)] = static_cast<std::uint16_t>((sum + window / 2) / window);
            const int leaving = i - r;
            const int entering = i + r + 1;
            if (leaving >= 0) {
                sum -= in[static_cast<std::size_t>(base + leaving * along)];
            }
            if (entering < count) {
                sum += in[static_cast<std::size_t>(base + entering * along)];
            }
        }
    }
}

} // namespace

QMarginsF ShadowCache::reach(const NemiElevationSpec& spec)
{
    // Past two and a half deviations what is left of a shadow, at the
    // design's opacities (half at most), is under one level of 255.
    const double spread = 2.5 * sigmaOf(spec.radius);
    return {spread, std::max(0.0, spread - spec.y), spread, spread + std::max(0.0, spec.y)};
}

void ShadowCache::blurAlpha(QImage& alpha, double sigma)
{
    if (sigma <= 0 || alpha.isNull()) {
        return;
    }
    const int width = alpha.width();
    const int height = alpha.height();
    std::vector<std::uint16_t> a(static_cast<std::size_t>(width * height));
    std::vector<std::uint16_t> b(a.size());
    for (int y = 0; y < height; ++y) {
        const uchar* row = alpha.constScanLine(y);
        std::copy(row, row + width, a.begin() + y * width);
    }
    for (const int box : boxWidths(sigma)) {
        const int r = (box - 1) / 2;
        // Along the rows, then down the columns.
        boxPass(a, b, width, height, 1, width, r);
        boxPass(b, a, height, width, width, 1, r);
    }
    for (int y = 0; y < height; ++y) {
        uchar* row = alpha.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[x] = static_cast<uchar>(std::min<int>(255, a[static_cast<std::size_t>(y * width + x)]));
        }
    }
}

const ShadowCache::Shadow& ShadowCache::pillShadow(
    QSizeF size, double cornerRadius, const NemiElevationSpec& spec, double devicePixelRatio)
{
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QColor color = toQColor(spec.color);
    const Key key{static_cast<int>(std::lround(size.width() * dpr)), static_cast<int>(std::lround(size.height() * dpr)),
        static_cast<int>(std::lround(cornerRadius * dpr * 4)), static_cast<int>(std::lround(spec.radius * dpr * 4)),
        static_cast<int>(std::lround(spec.y * dpr * 4)), color.rgba(), static_cast<int>(std::lround(dpr * 100))};
    lastUse_[key] = ++uses_;
    if (const auto found = shadows_.find(key); found != shadows_.end()) {
        return found->second;
    }
    if (shadows_.size() >= capacity) {
        const auto oldest = std::min_element(
            lastUse_.begin(), lastUse_.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
        shadows_.erase(oldest->first);
        lastUse_.erase(oldest);
    }

    const double sigma = sigmaOf(spec.radius) * dpr;
    const int pad = static_cast<int>(std::ceil(3 * sigma));
    const QSize pixels(std::get<0>(key) + 2 * pad, std::get<1>(key) + 2 * pad);
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(pillPath(NemiPillShape{cornerRadius * dpr, 0},
                             QRectF(pad, pad, size.width() * dpr, size.height() * dpr)),
            Qt::black);
    }
    blurAlpha(alpha, sigma);
    ++blurs_;

    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    const double r = color.redF();
    const double g = color.greenF();
    const double b = color.blueF();
    const double opacity = color.alphaF();
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const double a = in[x] / 255.0 * opacity;
            out[x] = qRgba(static_cast<int>(std::lround(r * a * 255)), static_cast<int>(std::lround(g * a * 255)),
                static_cast<int>(std::lround(b * a * 255)), static_cast<int>(std::lround(a * 255)));
        }
    }
    shadow.setDevicePixelRatio(dpr);
    const auto placed = shadows_.emplace(key, Shadow{shadow, QPointF(-pad / dpr, -pad / dpr + spec.y)});
    return placed.first->second;
}

} // namespace nemi
