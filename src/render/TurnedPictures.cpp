#include "render/TurnedPictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace nemi {

namespace {

constexpr double grain = 1024;
// Buffers are made this many pixels wider and taller than asked, at most.
constexpr int bufferSlack = 16;
// A few buffers of a walking cat's size are kept for reuse; the rare large one is not.
constexpr std::size_t spareBuffers = 4;
constexpr qsizetype spareBytes = 1024 * 1024;
// Device rows a picture is drawn through a transform in at a time.
constexpr int bandRows = 64;

std::int64_t toGrain(double v)
{
    return std::isfinite(v) ? std::llround(std::clamp(v, -1.0e6, 1.0e6) * grain) : 0;
}

int whole(double v)
{
    return std::isfinite(v) ? static_cast<int>(std::lround(std::clamp(v, -1.0e7, 1.0e7))) : 0;
}

} // namespace

PictureTurn PictureTurn::of(const QTransform& transform)
{
    return {{toGrain(transform.m11()), toGrain(transform.m12()), toGrain(transform.m21()), toGrain(transform.m22())},
        QPoint(whole(transform.dx()), whole(transform.dy()))};
}

QTransform PictureTurn::turn() const
{
    const auto entry = [this](std::size_t i) { return static_cast<double>(grained[i]) / grain; };
    return {entry(0), entry(1), entry(2), entry(3), 0, 0};
}

namespace {

// The smallest whole number at or above `v`, for `v` in the range of int:
// std::ceil is a library call on the baseline instruction set.
int ceilOf(double v)
{
    const auto i = static_cast<int>(v);
    return i + (v > i ? 1 : 0);
}

// The steps i in [0, count) for which `from + i * step` lies in [0, size),
// given `inverse` = 1 / step; as a first step and an end.
std::pair<int, int> stepsWithin(double from, double step, double inverse, int size, int count)
{
    if (step == 0) {
        return from >= 0 && from < size ? std::pair{0, count} : std::pair{0, 0};
    }
    const double a = -from * inverse;
    const double b = (size - from) * inverse;
    const auto steps = [count](double v) { return ceilOf(std::clamp(v, 0.0, static_cast<double>(count))); };
    return {steps(std::min(a, b)), steps(std::max(a, b))};
}

} // namespace

QRegion PictureTurn::map(const QRegion& shape) const
{
    // Qt turns a region through a painter path, at several times the cost
    // of this for a walking cat's lean. Here each device pixel takes the
    // shape's pixel under its centre, as the turned picture is sampled:
    // rectangle by rectangle, row by row, the run of centres each covers.
    const QTransform forward = turn();
    bool invertible = false;
    const QTransform back = forward.inverted(&invertible);
    if (!invertible || shape.isEmpty()) {
        return {};
    }
    const QRectF whole = forward.mapRect(QRectF(shape.boundingRect()));
    const int top = ceilOf(whole.top() - 0.5);
    const int rows = std::max(ceilOf(whole.bottom() - 0.5) - top, 0);
    const double du = back.m11();
    const double dv = back.m12();
    const double inverseU = du != 0 ? 1 / du : 0;
    const double inverseV = dv != 0 ? 1 / dv : 0;
    // Each rectangle's runs, by row; then gathered row by row.
    struct Run {
        int row;
        int left;
        int right;
    };
    std::vector<Run> runs;
    std::vector<int> perRow(static_cast<std::size_t>(rows) + 1, 0);
    for (const QRect& rect : shape) {
        const QRectF mapped = forward.mapRect(QRectF(rect));
        const int left = ceilOf(mapped.left()) - 1;
        const int columns = ceilOf(mapped.right()) - left + 1;
        const int firstRow = std::max(ceilOf(mapped.top() - 0.5), top);
        const int endRow = std::min(ceilOf(mapped.bottom() - 0.5), top + rows);
        for (int y = firstRow; y < endRow; ++y) {
            const double cx = left + 0.5;
            const double cy = y + 0.5;
            const double u = back.m11() * cx + back.m21() * cy + back.dx() - rect.x();
            const double v = back.m12() * cx + back.m22() * cy + back.dy() - rect.y();
            const auto [uFirst, uEnd] = stepsWithin(u, du, inverseU, rect.width(), columns);
            const auto [vFirst, vEnd] = stepsWithin(v, dv, inverseV, rect.height(), columns);
            const int first = std::max(uFirst, vFirst);
            const int end = std::min(uEnd, vEnd);
            if (first < end) {
                runs.push_back({y, left + first, left + end});
                ++perRow[static_cast<std::size_t>(y - top) + 1];
            }
        }
    }
    for (std::size_t i = 1; i < perRow.size(); ++i) {
        perRow[i] += perRow[i - 1];
    }
    std::vector<Run> byRow(runs.size());
    {
        std::vector<int> next(perRow.begin(), perRow.end() - 1);
        for (const Run& run : runs) {
            byRow[static_cast<std::size_t>(next[static_cast<std::size_t>(run.row - top)]++)] = run;
        }
    }
    // Runs of one row that touch or overlap are one; a row whose runs repeat
    // the row above grows that row's rectangles (the region's banded order).
    std::vector<QRect> rects;
    std::size_t bandStart = 0;
    std::size_t bandSize = 0;
    std::vector<QRect> row;
    for (int r = 0; r < rows; ++r) {
        const auto begin = byRow.begin() + perRow[static_cast<std::size_t>(r)];
        const auto end = byRow.begin() + perRow[static_cast<std::size_t>(r) + 1];
        if (begin == end) {
            continue;
        }
        std::sort(begin, end, [](const Run& a, const Run& b) { return a.left < b.left; });
        const int y = top + r;
        row.clear();
        for (auto it = begin; it != end; ++it) {
            if (!row.empty() && it->left <= row.back().right() + 1) {
                row.back().setRight(std::max(row.back().right(), it->right - 1));
            } else {
                row.emplace_back(it->left, y, it->right - it->left, 1);
            }
        }
        const bool continues = row.size() == bandSize && rects[bandStart].bottom() == y - 1
            && std::equal(row.begin(), row.end(), rects.begin() + static_cast<std::ptrdiff_t>(bandStart),
                [](const QRect& run, const QRect& band) { return run.left() == band.left() && run.width() == band.width(); });
        if (continues) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) {
                rects[i].setBottom(y);
            }
            continue;
        }
        bandStart = rects.size();
        bandSize = row.size();
        rects.insert(rects.end(), row.begin(), row.end());
    }
    QRegion turned;
    turned.setRects(rects.data(), static_cast<int>(rects.size()));
    return turned;
}

void drawThrough(QPainter& painter, const QImage& picture, const QTransform& transform)
{
    const QTransform deviceFromWorld = painter.transform().inverted() * painter.deviceTransform();
    const QRect area = (transform * deviceFromWorld).mapRect(QRectF(picture.rect())).toAlignedRect();
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        painter.save();
        painter.setTransform(deviceFromWorld.inverted());
        painter.setClipRect(QRect(area.left(), top, area.width(), bandRows), Qt::IntersectClip);
        painter.setTransform(transform);
        painter.drawImage(QPointF(0, 0), picture);
        painter.restore();
    }
}

std::optional<TurnedPictures::Placed> TurnedPictures::find(const QImage& contents, const QTransform& device)
{
    const PictureTurn turn = PictureTurn::of(device);
    const bool steady = m_lastTurn == turn.grained;
    m_lastTurn = turn.grained;
    const Key key{contents.cacheKey(), turn.grained};
    auto found = m_kept.find(key);
    if (found == m_kept.end()) {
        if (!steady || contents.isNull()) {
            return std::nullopt;
        }
        const QTransform turned = turn.turn();
        const QRect area = turned.mapRect(QRectF(contents.rect())).toAlignedRect();
        const auto bytes = static_cast<std::int64_t>(area.width() + bufferSlack) * (area.height() + bufferSlack) * 4;
        if (area.isEmpty() || bytes > bytesKept) {
            return std::nullopt;
        }
        // A new held turn lets the pictures of the briefly held turns
        // before it go: keeping every lean met on the way (speeding up,
        // slowing down) held megabytes of copies, while a walk's lean is
        // met again each time the cat sets off at that speed.
        for (auto it = m_kept.begin(); it != m_kept.end();) {
            const Turn& kept = it->first.second;
            it = kept == turn.grained || m_turnFrames[kept] >= walkedFrames ? std::next(it) : forget(it);
        }
        makeRoom(bytes);
        QImage buffer = bufferFor(area.size());
        QImage picture(buffer.bits(), area.width(), area.height(), buffer.bytesPerLine(), buffer.format());
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawThrough(painter, contents, turned * QTransform::fromTranslate(-area.x(), -area.y()));
        painter.end();
        m_bytes += static_cast<std::int64_t>(buffer.sizeInBytes());
        found = m_kept.emplace(key, Kept{std::move(buffer), std::move(picture), area.topLeft(), 0}).first;
    }
    found->second.used = ++m_uses;
    ++m_turnFrames[turn.grained];
    return Placed{found->second.picture, found->second.corner + turn.shift};
}

QImage TurnedPictures::bufferFor(QSize size)
{
    const auto fits = [size](const QImage& spare) {
        return spare.width() >= size.width() && spare.height() >= size.height();
    };
    const auto spare = std::find_if(m_spare.begin(), m_spare.end(), fits);
    if (spare == m_spare.end()) {
        return QImage(size + QSize(bufferSlack, bufferSlack), QImage::Format_ARGB32_Premultiplied);
    }
    QImage buffer = std::move(*spare);
    m_spare.erase(spare);
    return buffer;
}

void TurnedPictures::makeRoom(std::int64_t bytes)
{
    while (!m_kept.empty() && m_bytes + bytes > bytesKept) {
        const auto oldest = std::min_element(m_kept.begin(), m_kept.end(),
            [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        forget(oldest);
    }
}

TurnedPictures::KeptPictures::iterator TurnedPictures::forget(KeptPictures::iterator picture)
{
    m_bytes -= static_cast<std::int64_t>(picture->second.buffer.sizeInBytes());
    if (picture->second.buffer.sizeInBytes() <= spareBytes) {
        if (m_spare.size() == spareBuffers) {
            m_spare.erase(m_spare.begin());
        }
        m_spare.push_back(std::move(picture->second.buffer));
    }
    picture->second.picture = QImage();
    const Turn turn = picture->first.second;
    const auto next = m_kept.erase(picture);
    if (std::none_of(m_kept.begin(), m_kept.end(), [&turn](const auto& kept) { return kept.first.second == turn; })) {
        m_turnFrames.erase(turn);
    }
    return next;
}

} // namespace nemi
