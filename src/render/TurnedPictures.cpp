#include "render/TurnedPictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace nemi {

namespace {

constexpr double grain = 1024;
// Buffers are made this many pixels wider and taller than asked, at most.
constexpr int bufferSlack = 16;
// A few buffers of a walking cat's size are kept for reuse; the rare large one is not.
constexpr std::size_t spareBuffers = 4;
constexpr qsizetype spareBytes = 1024 * 1024;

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
        painter.setTransform(turned * QTransform::fromTranslate(-area.x(), -area.y()));
        painter.drawImage(QPointF(0, 0), contents);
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
