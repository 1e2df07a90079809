#include "ui/design/SurfaceCache.h"

#include "core/system/FreedPages.h"
#include "ui/design/NemiColors.h"
#include "ui/design/ShapePaths.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>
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

// The ratio of the device the painter draws on.
double ratioOf(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

// A run of a slice: `count` source pixels from `from` drawn over `length`
// pixels from `to`.
struct Span {
    int from = 0;
    int count = 0;
    int to = 0;
    int length = 0;
};

// The three runs along one side of a picture of `size` pixels whose pixel
// `at` stands for `added` more after it.
std::array<Span, 3> spansOf(int size, int at, int added)
{
    if (added == 0) {
        return {Span{0, size, 0, size}, Span{}, Span{}};
    }
    return {Span{0, at + 1, 0, at + 1}, Span{at, 1, at + 1, added}, Span{at + 1, size - at - 1, at + 1 + added, size - at - 1}};
}

// Everything that makes two shadows of an outline the same picture: sizes
// and radii in quarter device pixels, the outline's corners (a pill's
// radius, or a bubble's tail), and the colour as 8-bit RGBA.
QString shadowKey(QSizeF size, const NemiSurfaceShape& shape, const NemiElevationSpec& spec, double dpr)
{
    const auto* pill = std::get_if<NemiPillShape>(&shape);
    const int corners = pill ? -1 : static_cast<int>(std::get<NemiBubbleShape>(shape).tail);
    const double radius = pill ? pill->maxCornerRadius : 0;
    const auto quarters = [dpr](double v) { return static_cast<long>(std::lround(std::clamp(v, -1e6, 1e6) * dpr * 4)); };
    return QString::asprintf("h%ld|%ld|%ld|%d|%ld|%ld|%u|%ld", quarters(size.width()), quarters(size.height()),
        quarters(radius), corners, quarters(spec.radius), quarters(spec.y), toQColor(spec.color).rgba(),
        std::lround(dpr * 100));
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

std::chrono::steady_clock::time_point SurfaceCache::now() const
{
    return timers_ ? timers_->now() : std::chrono::steady_clock::time_point{};
}

const SurfaceCache::Picture* SurfaceCache::find(const QString& key)
{
    const auto found = pictures_.find(key);
    if (found == pictures_.end()) {
        return nullptr;
    }
    found->second.drawn = now();
    found->second.order = ++order_;
    return &found->second.picture;
}

const SurfaceCache::Picture& SurfaceCache::keep(const QString& key, Picture picture)
{
    const auto bytes = static_cast<std::size_t>(picture.image.sizeInBytes());
    while (!pictures_.empty() && bytes_ + bytes > budgetBytes) {
        const auto oldest = std::min_element(pictures_.begin(), pictures_.end(),
            [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        bytes_ -= oldest->second.bytes;
        pictures_.erase(oldest);
    }
    bytes_ += bytes;
    if (timers_ && !letGo_) {
        waitForIdle(idleTime);
    }
    return pictures_.insert_or_assign(key, Kept{std::move(picture), bytes, now(), ++order_}).first->second.picture;
}

void SurfaceCache::waitForIdle(std::chrono::steady_clock::duration after)
{
    const auto delay = std::max(std::chrono::milliseconds(1), std::chrono::ceil<std::chrono::milliseconds>(after));
    letGo_ = timers_->schedule(delay, [this] {
        letGo_.reset();
        letGoIdle();
    });
}

void SurfaceCache::letGoIdle()
{
    const auto at = now();
    auto oldest = at;
    bool letGo = false;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (at - it->second.drawn >= idleTime) {
            bytes_ -= it->second.bytes;
            it = pictures_.erase(it);
            letGo = true;
        } else {
            oldest = std::min(oldest, it->second.drawn);
            ++it;
        }
    }
    if (letGo) {
        // The pictures were the largest blocks of the heap; their pages go
        // back to the system rather than stay with the allocator.
        giveFreedPagesBack();
    }
    if (!pictures_.empty()) {
        waitForIdle(oldest + idleTime - at);
    }
}

SurfaceCache::Slices SurfaceCache::shadowSlices(
    QSizeF size, const NemiSurfaceShape& shape, const NemiElevationSpec& spec, double dpr, std::optional<Picture>& unkept)
{
    Slices slices;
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
    QSizeF part = size;
    if (cutWidth > 0 || cutHeight > 0) {
        const QSizeF shorter(size.width() - cutWidth / dpr, size.height() - cutHeight / dpr);
        if (cornersOf(shape, shorter) == ends && pixelsOf(shorter.width(), dpr) + cutWidth == pixelsOf(size.width(), dpr)
            && pixelsOf(shorter.height(), dpr) + cutHeight == pixelsOf(size.height(), dpr)) {
            part = shorter;
            slices.middle = pad + end;
            slices.centre = pad + end;
            slices.addedRows = cutHeight;
            slices.addedColumns = cutWidth;
        }
    }
    const QString key = shadowKey(part, shape, spec, dpr);
    slices.part = find(key);
    if (!slices.part) {
        ++blurs_;
        Picture made = blurredShadow(part, shape, spec, dpr);
        if (static_cast<std::size_t>(made.image.sizeInBytes()) > largestKept) {
            unkept = std::move(made);
            slices.part = &*unkept;
        } else {
            slices.part = &keep(key, std::move(made));
        }
    }
    return slices;
}

void SurfaceCache::paintShadow(
    QPainter& painter, const QRectF& outline, const NemiSurfaceShape& shape, const NemiElevationSpec& spec)
{
    const double dpr = ratioOf(painter);
    std::optional<Picture> unkept;
    const Slices slices = shadowSlices(outline.size(), shape, spec, dpr, unkept);
    const QImage& image = slices.part->image;
    const QPointF origin = outline.topLeft() + slices.part->offset;
    if (slices.addedRows == 0 && slices.addedColumns == 0) {
        painter.drawImage(origin, image);
        return;
    }
    // Whole source pixels onto whole device pixels: the repeated line is the
    // same line however far it is drawn, with no blend at the seams.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const Span& row : spansOf(image.height(), slices.middle, slices.addedRows)) {
        for (const Span& column : spansOf(image.width(), slices.centre, slices.addedColumns)) {
            if (row.count == 0 || column.count == 0) {
                continue;
            }
            painter.drawImage(QRectF(origin.x() + column.to / dpr, origin.y() + row.to / dpr, column.length / dpr,
                                  row.length / dpr),
                image, QRectF(column.from, row.from, column.count, row.count));
        }
    }
    painter.restore();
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
    dpr = dpr > 0 ? dpr : 1.0;
    const QColor color = toQColor(colour);
    const auto quarters = [dpr](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1e6) * dpr * 4)); };
    const QString key = QString::asprintf("g%d|%d|%d|%u|%ld", quarters(size.width()), quarters(size.height()),
        quarters(blurRadius), color.rgba(), std::lround(dpr * 100));
    if (const Picture* found = find(key)) {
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
    return keep(key, Picture{shadow, QPointF(-pad / dpr, -pad / dpr)});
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

void SurfaceCache::paint(QPainter& painter, const QRectF& rect, const NemiSurfaceShape& shape,
    const NemiSurfaceRecipe& recipe, ColorScheme scheme)
{
    const double dpr = ratioOf(painter);
    const QMarginsF room = recipe.shadow ? reach(*recipe.shadow) : QMarginsF();
    const QMarginsF whole(std::ceil(room.left()), std::ceil(room.top()), std::ceil(room.right()), std::ceil(room.bottom()));
    const QSizeF logical(rect.width() + whole.left() + whole.right(), rect.height() + whole.top() + whole.bottom());
    const QSize pixels = (logical * dpr).toSize() + QSize(1, 1);
    if (static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height()) * 4 > largestKept) {
        ++paints_;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        paintLayers(painter, rect, shape, recipe, scheme);
        painter.restore();
        return;
    }

    const QString key = surfaceKey(rect.size(), shape, recipe, scheme, dpr);
    const Picture* picture = find(key);
    if (!picture) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter layers(&image);
        layers.setRenderHint(QPainter::Antialiasing);
        paintLayers(layers, QRectF(QPointF(whole.left(), whole.top()), rect.size()), shape, recipe, scheme);
        layers.end();
        ++paints_;
        picture = &keep(key, Picture{image, QPointF(-whole.left(), -whole.top())});
    }
    painter.drawImage(rect.topLeft() + picture->offset, picture->image);
}

void SurfaceCache::paintLayers(QPainter& painter, const QRectF& rect, const NemiSurfaceShape& shape,
    const NemiSurfaceRecipe& recipe, ColorScheme scheme)
{
    const QPainterPath path = surfacePath(shape, rect);
    if (recipe.shadow && !path.isEmpty()) {
        paintShadow(painter, path.boundingRect(), withoutInset(shape), *recipe.shadow);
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
}

} // namespace nemi
