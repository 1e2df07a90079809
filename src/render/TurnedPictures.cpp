#include "render/TurnedPictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace nemi {

namespace {

constexpr double grain = 1024;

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
        const auto bytes = static_cast<std::int64_t>(area.width()) * area.height() * 4;
        if (area.isEmpty() || bytes > bytesKept) {
            return std::nullopt;
        }
        // A new held turn lets the pictures of the turns before it go: a
        // walk holds one lean each way, and meeting it again after a turn
        // about costs one loop's pictures, where keeping every lean met
        // on the way (speeding up, slowing down) held megabytes of copies.
        for (auto it = m_kept.begin(); it != m_kept.end();) {
            it = it->first.second == turn.grained ? std::next(it) : forget(it);
        }
        makeRoom(bytes);
        QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(turned * QTransform::fromTranslate(-area.x(), -area.y()));
        painter.drawImage(QPointF(0, 0), contents);
        painter.end();
        m_bytes += bytes;
        found = m_kept.emplace(key, Kept{std::move(picture), area.topLeft(), 0}).first;
    }
    found->second.used = ++m_uses;
    return Placed{found->second.picture, found->second.corner + turn.shift};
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
    m_bytes -= static_cast<std::int64_t>(picture->second.picture.sizeInBytes());
    return m_kept.erase(picture);
}

} // namespace nemi
