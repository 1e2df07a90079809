#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QTransform>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QPainter;

namespace nemi {

// How a picture is turned (a lean, a swing, a squash through a turn) taken
// to a fine grain, and the whole pixels it is moved by: what a turned
// picture and its shape are kept by. Off from the exact transform by at most
// half a pixel, as an unturned picture is after rounding to whole pixels.
struct PictureTurn {
    // The transform's four turning and scaling entries, in 1/1024ths.
    std::array<std::int64_t, 4> grained{};
    QPoint shift;

    static PictureTurn of(const QTransform& transform);
    // The grained turn, without the shift.
    QTransform turn() const;
    // The device pixels whose centres the grained turn, without the shift,
    // puts inside `shape`.
    QRegion map(const QRegion& shape) const;
};

// Draws `picture` through `transform` (its pixels to the painter's
// coordinates) a band of device rows at a time, the same pixels as in one
// go: Qt spreads a picture it turns or scales over more rows across its
// drawing threads, and waking and waiting for them cost more than the
// drawing.
void drawThrough(QPainter& painter, const QImage& picture, const QTransform& transform);

// Pictures drawn through a turn, kept by picture and turn. A walking cat
// leans by the same angle for as long as it walks at one speed, through the
// few pictures of its walk loop: each is turned and smoothed once, then
// copied pixel for pixel. A turn that changes from one frame to the next
// (the body swinging or settling) is not kept: each picture would be made
// once and never met again. A new held turn lets the pictures of the turns
// held only briefly go (the steps of a lean easing in or out); a turn held
// for a walk's worth of frames keeps its pictures, as a cat that stops and
// sets off again leans the same way again.
class TurnedPictures {
public:
    // The picture turned by `device` (its pixels to device pixels), and
    // where its top-left corner goes on the device; nothing while the turn
    // differs from the last one asked for.
    struct Placed {
        const QImage& picture;
        QPoint corner;
    };
    std::optional<Placed> find(const QImage& contents, const QTransform& device);

    // At most this many bytes of turned pictures are kept; the least
    // recently used go first.
    static constexpr std::int64_t bytesKept = 16LL * 1024 * 1024;
    // Frames drawn through one turn after which its pictures outlast a new held turn.
    static constexpr std::uint64_t walkedFrames = 60;

private:
    struct Kept {
        // The turned picture, over the first rows and columns of its buffer.
        QImage buffer;
        QImage picture;
        // The turned picture's top-left corner, relative to the shift.
        QPoint corner;
        std::uint64_t used = 0;
    };
    using Key = std::pair<qint64, std::array<std::int64_t, 4>>;

    using KeptPictures = std::map<Key, Kept>;

    void makeRoom(std::int64_t bytes);
    // A buffer that holds `size`: one let go before where one fits,
    // else a new one a little larger, so the slightly different sizes of a
    // lean's steps fit the buffers of the steps before.
    QImage bufferFor(QSize size);
    // Lets one picture go, with its bytes; gives the one after it.
    KeptPictures::iterator forget(KeptPictures::iterator picture);

    using Turn = std::array<std::int64_t, 4>;
    // Frames drawn through each turn that has pictures kept.
    std::map<Turn, std::uint64_t> m_turnFrames;
    KeptPictures m_kept;
    // Buffers of pictures let go: a lean easing in or out turns pictures at
    // every step, and fresh memory for each cost more in page faults than
    // the turn itself.
    std::vector<QImage> m_spare;
    std::int64_t m_bytes = 0;
    std::uint64_t m_uses = 0;
    std::optional<std::array<std::int64_t, 4>> m_lastTurn;
};

} // namespace nemi
