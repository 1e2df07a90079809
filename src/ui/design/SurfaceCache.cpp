#include "ui/design/SurfaceCache.h"

#include "ui/design/NemiColors.h"
#include "ui/design/ShapePaths.h"

#include <QPainter>

#include <malloc.h>

#include <algorithm>
#include <variant>
#include <array>
#include <cmath>
#include <cstring>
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

// The pixels an outline's length covers. A length a shadow was shortened
// by whole pixels may come out a hair over a whole number: it covers the
// same pixels it did.
int pixelsOf(double length, double dpr)
{
    return static_cast<int>(std::ceil(length * dpr - 1e-6));
}

// How far, in pixels, three box blurs of that deviation carry a pixel.
int blurCarry(double sigma)
{
    int carry = 0;
    for (const int box : boxWidths(sigma)) {
        carry += (box - 1) / 2;
    }
    return carry;
}

// The largest corner radius of the shape's outline at that size, and the
// corners themselves, which a shorter outline must share for its lines
// between them to be the same.
struct Corners {
    double largest = 0;
    std::array<double, 4> radii{};
    bool capsule = false;
    bool operator==(const Corners&) const = default;
};

Corners cornersOf(const NemiSurfaceShape& shape, QSizeF size)
{
    const QRectF rect(QPointF(), size);
    if (const auto* bubble = std::get_if<NemiBubbleShape>(&shape)) {
        const auto outline = bubble->outline(rect);
        if (!outline) {
            return {};
        }
        const std::array<double, 4> radii{outline->topLeft, outline->topRight, outline->bottomRight, outline->bottomLeft};
        return {*std::max_element(radii.begin(), radii.end()), radii, false};
    }
    const auto outline = std::get<NemiPillShape>(shape).outline(rect);
    if (!outline) {
        return {};
    }
    return {outline->radius, {outline->radius, outline->radius, outline->radius, outline->radius}, outline->capsule};
}

// A picture of `to` pixels from one of `from` whose line `middle` (and
// column `centre`) stands for every line (column) its stretch adds.
QImage stretched(const QImage& from, QSize to, int middle, int centre)
{
    QImage out(to, from.format());
    const int addedRows = to.height() - from.height();
    const int addedColumns = to.width() - from.width();
    if (addedRows == 0) {
        middle = from.height() - 1;
    }
    if (addedColumns == 0) {
        centre = from.width() - 1;
    }
    const auto pixel = static_cast<std::size_t>(from.depth() / 8);
    for (int y = 0; y < to.height(); ++y) {
        const int source = y <= middle ? y : (y <= middle + addedRows ? middle : y - addedRows);
        const uchar* in = from.constScanLine(source);
        uchar* line = out.scanLine(y);
        std::memcpy(line, in, static_cast<std::size_t>(centre + 1) * pixel);
        for (int x = centre + 1; x <= centre + addedColumns; ++x) {
            std::memcpy(line + static_cast<std::size_t>(x) * pixel, in + static_cast<std::size_t>(centre) * pixel, pixel);
        }
        std::memcpy(line + static_cast<std::size_t>(centre + 1 + addedColumns) * pixel,
            in + static_cast<std::size_t>(centre + 1) * pixel,
            static_cast<std::size_t>(from.width() - centre - 1) * pixel);
    }
    return out;
}

} // namespace

QMarginsF SurfaceCache::reach(const NemiElevationSpec& spec)
{
    // Past two and a half deviations what is left of a shadow, at the
    // design's opacities (half at most), is under one level of 255.
    const double spread = 2.5 * sigmaOf(spec.radius);
    return {spread, std::max(0.0, spread - spec.y), spread, spread + std::max(0.0, spec.y)};
}

void SurfaceCache::blurAlpha(QImage& alpha, double sigma)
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

SurfaceCache::SurfaceCache(Timers* timers)
    : timers_(timers)
{
}

SurfaceCache::~SurfaceCache()
{
    if (letGo_) {
        timers_->cancel(*letGo_);
    }
}

void SurfaceCache::noteUse()
{
    if (!timers_) {
        return;
    }
    lastUse_ = timers_->now();
    if (!letGo_) {
        letGo_ = timers_->schedule(idleTime, [this] {
            letGo_.reset();
            letGoIfIdle();
        });
    }
}

void SurfaceCache::letGoIfIdle()
{
    const auto idle = timers_->now() - lastUse_;
    if (idle < idleTime) {
        letGo_ = timers_->schedule(std::chrono::ceil<std::chrono::milliseconds>(idleTime - idle), [this] {
            letGo_.reset();
            letGoIfIdle();
        });
        return;
    }
    shadows_.clear();
    groundShadows_.clear();
    surfaces_.clear();
    // The pictures were the largest blocks of the heap; their pages go back
    // to the system rather than stay with the allocator.
    malloc_trim(0);
}

template <typename Key>
const SurfaceCache::Picture* SurfaceCache::Pictures<Key>::find(const Key& key)
{
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return nullptr;
    }
    found->second.second = ++uses_;
    return &found->second.first;
}

template <typename Key>
const SurfaceCache::Picture& SurfaceCache::Pictures<Key>::keep(const Key& key, Picture picture)
{
    if (entries_.size() >= capacity) {
        const auto oldest = std::min_element(entries_.begin(), entries_.end(),
            [](const auto& a, const auto& b) { return a.second.second < b.second.second; });
        entries_.erase(oldest);
    }
    return entries_.insert_or_assign(key, std::pair(std::move(picture), ++uses_)).first->second.first;
}

const SurfaceCache::Picture& SurfaceCache::shadow(
    QSizeF size, const NemiSurfaceShape& shape, const NemiElevationSpec& spec, double dpr)
{
    noteUse();
    const QColor color = toQColor(spec.color);
    const auto* pill = std::get_if<NemiPillShape>(&shape);
    const int corners = pill ? -1 : static_cast<int>(std::get<NemiBubbleShape>(shape).tail);
    const double radius = pill ? pill->maxCornerRadius : 0;
    const ShadowKey key{static_cast<int>(std::lround(size.width() * dpr * 4)),
        static_cast<int>(std::lround(size.height() * dpr * 4)), static_cast<int>(std::lround(std::min(radius, 1e6) * dpr * 4)),
        corners, static_cast<int>(std::lround(spec.radius * dpr * 4)), static_cast<int>(std::lround(spec.y * dpr * 4)),
        color.rgba(), static_cast<int>(std::lround(dpr * 100))};
    if (const Picture* found = shadows_.find(key)) {
        return *found;
    }

    // Lines further than this from both ends of the outline are all alike:
    // past the corners' curves (a continuous corner leaves its edge 1.28
    // radii out) and what the blur carries of them.
    const double sigma = sigmaOf(spec.radius) * dpr;
    const int pad = static_cast<int>(std::ceil(3 * sigma));
    const Corners ends = cornersOf(shape, size);
    const int end = static_cast<int>(std::ceil(1.28 * ends.largest * dpr)) + blurCarry(sigma) + 2;
    const int shortest = 2 * end + 1;
    // Shortened by whole pixels, so the far ends fall on their pixels as before.
    const int cutWidth = std::max(0, pixelsOf(size.width(), dpr) - 1 - shortest);
    const int cutHeight = std::max(0, pixelsOf(size.height(), dpr) - 1 - shortest);
    if (cutWidth > 0 || cutHeight > 0) {
        const QSizeF shorter(size.width() - cutWidth / dpr, size.height() - cutHeight / dpr);
        if (cornersOf(shape, shorter) == ends) {
            const Picture& part = shadow(shorter, shape, spec, dpr);
            const QSize whole(part.image.width() + cutWidth, part.image.height() + cutHeight);
            if (whole == QSize(pixelsOf(size.width(), dpr) + 2 * pad, pixelsOf(size.height(), dpr) + 2 * pad)) {
                QImage image = stretched(part.image, whole, pad + end, pad + end);
                image.setDevicePixelRatio(dpr);
                return shadows_.keep(key, Picture{image, part.offset});
            }
        }
    }
    ++blurs_;
    return shadows_.keep(key, blurredShadow(size, shape, spec, dpr));
}

SurfaceCache::Picture SurfaceCache::blurredShadow(
    QSizeF size, const NemiSurfaceShape& shape, const NemiElevationSpec& spec, double dpr)
{
    const QColor color = toQColor(spec.color);
    const double sigma = sigmaOf(spec.radius) * dpr;
    const int pad = static_cast<int>(std::ceil(3 * sigma));
    const QSize pixels(pixelsOf(size.width(), dpr) + 2 * pad, pixelsOf(size.height(), dpr) + 2 * pad);
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(pad, pad);
        painter.scale(dpr, dpr);
        painter.fillPath(surfacePath(shape, QRectF(QPointF(), size)), Qt::black);
    }
    blurAlpha(alpha, sigma);

    QImage shadow = tinted(alpha, color);
    shadow.setDevicePixelRatio(dpr);
    return Picture{shadow, QPointF(-pad / dpr, -pad / dpr + spec.y)};
}

QImage SurfaceCache::tinted(const QImage& alpha, const QColor& color)
{
    QImage picture(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const double r = color.redF();
    const double g = color.greenF();
    const double b = color.blueF();
    const double opacity = color.alphaF();
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const double a = in[x] / 255.0 * opacity;
            out[x] = qRgba(static_cast<int>(std::lround(r * a * 255)), static_cast<int>(std::lround(g * a * 255)),
                static_cast<int>(std::lround(b * a * 255)), static_cast<int>(std::lround(a * 255)));
        }
    }
    return picture;
}

const SurfaceCache::Picture& SurfaceCache::groundShadow(QSizeF size, NemiRGBA colour, double blurRadius, double dpr)
{
    noteUse();
    dpr = dpr > 0 ? dpr : 1.0;
    const QColor color = toQColor(colour);
    const auto quarters = [dpr](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1e6) * dpr * 4)); };
    const ShadowKey key{quarters(size.width()), quarters(size.height()), 0, -2, quarters(blurRadius), 0, color.rgba(),
        static_cast<int>(std::lround(dpr * 100))};
    if (const Picture* found = groundShadows_.find(key)) {
        return *found;
    }
    const double sigma = sigmaOf(blurRadius) * dpr;
    const int pad = static_cast<int>(std::ceil(3 * sigma));
    const QSize pixels(static_cast<int>(std::ceil(size.width() * dpr)) + 2 * pad,
        static_cast<int>(std::ceil(size.height() * dpr)) + 2 * pad);
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(pad, pad, size.width() * dpr, size.height() * dpr));
    }
    blurAlpha(alpha, sigma);
    ++blurs_;
    QImage shadow = tinted(alpha, color);
    shadow.setDevicePixelRatio(dpr);
    return groundShadows_.keep(key, Picture{shadow, QPointF(-pad / dpr, -pad / dpr)});
}

namespace {

// Everything that makes two surfaces the same picture.
QString shapeKey(const NemiSurfaceShape& shape)
{
    if (const auto* bubble = std::get_if<NemiBubbleShape>(&shape)) {
        return QString::asprintf("b%d|%g", static_cast<int>(bubble->tail), bubble->insetAmount);
    }
    const auto& pill = std::get<NemiPillShape>(shape);
    return QString::asprintf("p%g|%g", pill.maxCornerRadius, pill.insetAmount);
}

// The shape's outline in a rectangle without its inset, for the shadow.
NemiSurfaceShape withoutInset(const NemiSurfaceShape& shape)
{
    return std::visit([](auto s) {
        s.insetAmount = 0;
        return NemiSurfaceShape(s);
    }, shape);
}

QString surfaceKey(QSizeF size, const NemiSurfaceShape& shape, const NemiSurfaceRecipe& recipe, ColorScheme scheme, double dpr)
{
    const auto colour = [](const NemiRGBA& c) { return toQColor(c).rgba(); };
    QString key = QString::asprintf("%.2fx%.2f|", size.width(), size.height()) + shapeKey(shape)
        + QString::asprintf("|%c|%g", scheme == ColorScheme::dark ? 'd' : 'l', dpr);
    for (const NemiSurfaceFill& fill : recipe.fills) {
        key += QString::asprintf("|f%d:%u:%d:%d", static_cast<int>(fill.kind), colour(fill.color),
            static_cast<int>(fill.gradient), static_cast<int>(fill.axis));
    }
    key += QString::asprintf("|s%g|e%d:%u:%g", recipe.sheenStop.value_or(-1), static_cast<int>(recipe.edge.kind),
        colour(recipe.edge.color), recipe.edge.width);
    if (recipe.shadow) {
        key += QString::asprintf("|h%u:%g:%g", colour(recipe.shadow->color), recipe.shadow->radius, recipe.shadow->y);
    }
    return key;
}

} // namespace

const SurfaceCache::Picture& SurfaceCache::surface(
    QSizeF size, const NemiSurfaceShape& shape, const NemiSurfaceRecipe& recipe, ColorScheme scheme, double devicePixelRatio)
{
    noteUse();
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QString key = surfaceKey(size, shape, recipe, scheme, dpr);
    if (const Picture* found = surfaces_.find(key)) {
        return *found;
    }

    const QMarginsF room = recipe.shadow ? reach(*recipe.shadow) : QMarginsF();
    const QMarginsF whole(std::ceil(room.left()), std::ceil(room.top()), std::ceil(room.right()), std::ceil(room.bottom()));
    const QSizeF logical(size.width() + whole.left() + whole.right(), size.height() + whole.top() + whole.bottom());
    QImage image((logical * dpr).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    const QRectF rect(QPointF(whole.left(), whole.top()), size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPainterPath path = surfacePath(shape, rect);
    if (recipe.shadow && !path.isEmpty()) {
        const QRectF outline = path.boundingRect();
        const Picture& cast = shadow(outline.size(), withoutInset(shape), *recipe.shadow, dpr);
        painter.drawImage(outline.topLeft() + cast.offset, cast.image);
    }
    for (const NemiSurfaceFill& fill : recipe.fills) {
        if (fill.kind == NemiSurfaceFill::Kind::gradient) {
            const bool across = fill.axis == NemiSurfaceFill::Axis::leadingToTrailing;
            painter.fillPath(path,
                linearGradient(fill.gradient, scheme, rect.topLeft(), across ? rect.topRight() : rect.bottomLeft()));
        } else {
            painter.fillPath(path, toQColor(fill.color));
        }
    }
    if (recipe.sheenStop) {
        QLinearGradient sheen(rect.topLeft(), rect.bottomLeft());
        sheen.setColorAt(0, QColor(255, 255, 255, 97));
        sheen.setColorAt(std::clamp(*recipe.sheenStop, 0.0, 1.0), QColor(255, 255, 255, 0));
        painter.fillPath(surfacePath(inset(shape, 1), rect), sheen);
    }
    const NemiSurfaceEdge& edge = recipe.edge;
    QPen pen;
    pen.setWidthF(edge.width);
    if (edge.kind == NemiSurfaceEdge::Kind::rim) {
        const auto rim = frostedRim();
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        gradient.setColorAt(0, toQColor(rim[0]));
        gradient.setColorAt(0.5, toQColor(rim[1]));
        gradient.setColorAt(1, toQColor(rim[2]));
        pen.setBrush(gradient);
    } else {
        pen.setColor(toQColor(edge.color));
    }
    // Along the inside of the outline, as a border is; a clear edge draws nothing.
    if (edge.kind == NemiSurfaceEdge::Kind::rim || edge.color.a > 0) {
        painter.strokePath(surfacePath(inset(shape, edge.width / 2), rect), pen);
    }
    painter.end();
    ++paints_;
    return surfaces_.keep(key, Picture{image, QPointF(-whole.left(), -whole.top())});
}

} // namespace nemi
