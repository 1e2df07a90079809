#pragma once

#include <QImage>
#include <QPoint>
#include <QTransform>

#include <array>
#include <cstdint>
#include <map>
#include <optional>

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
};

// Pictures drawn through a turn, kept by picture and turn. A walking cat
// leans by the same angle for as long as it walks at one speed, through the
// few pictures of its walk loop: each is turned and smoothed once, then
// copied pixel for pixel. A turn that changes from one frame to the next
// (the body swinging or settling) is not kept: each picture would be made
// once and never met again. Only the pictures of the turn held last stay.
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

private:
    struct Kept {
        QImage picture;
        // The turned picture's top-left corner, relative to the shift.
        QPoint corner;
        std::uint64_t used = 0;
    };
    using Key = std::pair<qint64, std::array<std::int64_t, 4>>;

    using KeptPictures = std::map<Key, Kept>;

    void makeRoom(std::int64_t bytes);
    // Lets one picture go, with its bytes; gives the one after it.
    KeptPictures::iterator forget(KeptPictures::iterator picture);

    KeptPictures m_kept;
    std::int64_t m_bytes = 0;
    std::uint64_t m_uses = 0;
    std::optional<std::array<std::int64_t, 4>> m_lastTurn;
};

} // namespace nemi
