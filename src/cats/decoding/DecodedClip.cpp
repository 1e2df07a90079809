#include "cats/decoding/DecodedClip.h"

#include "core/frames/FrameMeasures.h"
#include "core/frames/RestMeasure.h"
#include "core/system/FreedPages.h"

#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace nemi {
namespace {

BgraView viewOf(const QImage& image)
{
    return {image.constBits(), image.width(), image.height(), image.bytesPerLine()};
}

// A picture's pixels, for finding pictures equal to others.
std::size_t digestOf(const QImage& picture)
{
    std::size_t digest = 0;
    const auto rowBytes = static_cast<std::size_t>(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const char*>(picture.constScanLine(y));
        const std::size_t h = std::hash<std::string_view>{}(std::string_view(row, rowBytes));
        digest ^= h + 0x9e3779b97f4a7c15ULL + (digest << 6) + (digest >> 2);
    }
    return digest;
}

// Whether two bitmaps hold the same pixels.
bool samePixels(BgraView a, BgraView b)
{
    if (a.width != b.width || a.height != b.height) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(a.width) * 4;
    for (int y = 0; y < a.height; ++y) {
        if (std::memcmp(a.row(y), b.row(y), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// A stored frame turned `turn` degrees clockwise.
QImage upright(BgraView stored, int turn)
{
    const QImage picture(stored.bytes, stored.width, stored.height, stored.rowBytes, QImage::Format_ARGB32_Premultiplied);
    return picture.transformed(QTransform().rotate(turn)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QString stopped()
{
    return QStringLiteral("The decode was stopped.");
}

// The grid of the coarse picture kept of every frame to find still frames.
constexpr int kRestGrid = 160;

// One frame scaled and measured. The clip's crop is known only once every
// frame is measured, so until then a frame keeps just the part of it that
// is not fully transparent.
struct ScaledFrame {
    QImage covered;        // the scaled frame inside `coveredRect`; null when that is empty
    PixelRect coveredRect; // in the scaled, uncropped frame
    PixelRect bounds;
    PixelRect footprint;
    RestMeasure::Sample sample;

    // The scaled frame inside `crop`, transparent where nothing was kept.
    QImage cropped(PixelRect crop) const
    {
        QImage picture(crop.width, crop.height, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) {
            return picture;
        }
        const PixelRect kept = coveredRect.intersected(crop);
        if (kept.isEmpty() || kept != crop) {
            picture.fill(Qt::transparent);
        }
        if (kept.isEmpty()) {
            return picture;
        }
        const auto rowBytes = static_cast<std::size_t>(kept.width) * 4;
        for (int y = kept.y; y < kept.bottom(); ++y) {
            std::memcpy(picture.scanLine(y - crop.y) + (kept.x - crop.x) * 4,
                covered.constScanLine(y - coveredRect.y) + (kept.x - coveredRect.x) * 4, rowBytes);
        }
        return picture;
    }
};

// A frame the converter scaled, measured, with the part of it that is not
// fully transparent; nothing when it has to be passed over. Frames are
// independent until the crop, so several lanes measure side by side, one
// frame at a time. `scaled` is read, not changed: the next frame is compared
// with it.
std::optional<ScaledFrame> measured(BgraView scaled)
{
    ScaledFrame result;
    result.bounds = FrameMeasures::opaqueBounds(scaled);
    result.footprint = FrameMeasures::footprint(scaled, result.bounds);
    result.sample = RestMeasure::sample(scaled, kRestGrid);
    result.coveredRect = FrameMeasures::coveredBounds(scaled);
    if (!result.coveredRect.isEmpty()) {
        const PixelRect& c = result.coveredRect;
        result.covered = QImage(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
        if (result.covered.isNull()) {
            return std::nullopt;
        }
        for (int y = 0; y < c.height; ++y) {
            std::memcpy(result.covered.scanLine(y), scaled.row(c.y + y) + c.x * 4, static_cast<std::size_t>(c.width) * 4);
        }
    }
    return result;
}

// A lane's thread for the whole decode, which takes one frame at a time: a
// thread started for each frame cost the system more than scaling it.
class LaneThread {
public:
    using Work = std::packaged_task<std::optional<ScaledFrame>()>;

    LaneThread()
        : m_thread([this] { run(); })
    {
    }
    LaneThread(const LaneThread&) = delete;
    LaneThread& operator=(const LaneThread&) = delete;
    ~LaneThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_one();
        m_thread.join();
    }

    // The lane has finished its previous frame (its future was taken).
    std::future<std::optional<ScaledFrame>> take(Work work)
    {
        auto done = work.get_future();
        {
            const std::lock_guard lock(m_mutex);
            m_work = std::move(work);
        }
        m_ready.notify_one();
        return done;
    }

private:
    void run()
    {
        for (;;) {
            Work work;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return m_stopping || m_work.valid(); });
                if (!m_work.valid()) {
                    return;
                }
                work = std::move(m_work);
            }
            work();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    Work m_work;
    bool m_stopping = false;
    std::thread m_thread;
};

// Scaled pixels per frame that make another lane worth its thread's
// wake-ups.
constexpr std::int64_t kPixelsPerLane = 1 << 16;

// Enough lanes to keep pace with a decoder that has threads of its own, for
// frames large enough to need them: each lane costs a wake-up per frame,
// which on a small frame outweighs the work it takes over.
std::size_t laneCount(PixelSize scaled)
{
    const std::int64_t wanted = std::int64_t{scaled.width} * scaled.height / kPixelsPerLane + 1;
    const int most = std::clamp(static_cast<int>(std::thread::hardware_concurrency() / 2), 1, 4);
    return static_cast<std::size_t>(std::clamp<std::int64_t>(wanted, 1, most));
}

} // namespace

bool DecodedClip::isStacked(const MovieTrack& track)
{
    const PixelSize size = track.displayedSize;
    return track.codec == "h264" && size.width > 0 && size.height == 2 * size.width;
}

PixelSize DecodedClip::pictureSizeOf(const MovieTrack& track)
{
    const PixelSize size = track.displayedSize;
    return {size.width, isStacked(track) ? size.height / 2 : size.height};
}

Result<std::shared_ptr<const DecodedClip>> DecodedClip::decode(const MovieCodec& codec, const Clip& clip,
    const DecodeScale& scale, const DecodeLimits& limits, const std::atomic<bool>& stop, Pictures pictures)
{
    if (!clip.url.isLocalFile()) {
        return failure(describe(MovieFault::cannotOpen));
    }
    auto reader = codec.openUntil(clip.url.toLocalFile(), limits, &stop);
    if (stop) {
        return failure(stopped());
    }
    if (!reader) {
        return failure(describe(reader.error()));
    }
    const MovieTrack& track = (*reader)->track();
    const bool stacked = isStacked(track);

    auto decoded = std::make_shared<DecodedClip>();
    decoded->clip = clip;
    decoded->movieSize = pictureSizeOf(track);
    const auto sizes = scale.sizesOf(decoded->movieSize, limits.maxFrameSide);
    NEMI_TRY(sizes);
    decoded->sourceSize = sizes->frame;
    decoded->pixelSize = sizes->pixels;

    // The reader scales each frame to the decoded size where it decodes it.
    // A frame equal to the one before it (a held pose) is not measured
    // again: it takes the earlier frame's result. So the frame before stays
    // in its converter while the next is converted into another, and a lane
    // reads its frame from the converter that turned it. With one converter
    // more than lanes, the one that converts the next distinct frame is free:
    // its previous frame went to the lane whose result was taken last.
    // The reader converts each frame as the movie stores it; it is turned
    // upright here, as the track's display matrix asks.
    const int turn = track.rotation;
    if (turn != 0 && stacked) {
        return failure(QStringLiteral("A clip with its matte below can't be turned."));
    }
    const PixelSize stored
        = turn % 180 == 0 ? decoded->pixelSize : PixelSize{decoded->pixelSize.height, decoded->pixelSize.width};
    const FrameTarget target{stored, stacked};
    const std::size_t laneTotal = laneCount(decoded->pixelSize);
    std::vector<std::unique_ptr<BgraConverter>> converters;
    for (std::size_t i = 0; i <= laneTotal; ++i) {
        converters.push_back((*reader)->converter(target));
    }
    // Per converter, its latest frame turned upright, living as long.
    std::vector<QImage> turned(converters.size());
    // The threads are declared after the converters so that they finish
    // their frames and stop before those go, and the futures after the
    // threads. Distinct frame d goes to lane d mod n; a lane's previous
    // frame is collected before it takes the next, so results come in order.
    std::deque<LaneThread> threads(laneTotal);
    std::vector<std::future<std::optional<ScaledFrame>>> pending(laneTotal);
    std::vector<std::optional<ScaledFrame>> distinct;
    std::vector<std::size_t> order; // per frame read, its distinct frame
    std::optional<BgraView> previous;
    std::size_t fed = 0;
    std::int64_t read = 0;
    while (std::unique_ptr<MovieFrame> frame = (*reader)->nextFrame()) {
        if (stop) {
            return failure(stopped());
        }
        if (read >= limits.maxFrames) {
            return failure(QStringLiteral("The clip has too many frames."));
        }
        if (!limits.holds(read + 1, decoded->pixelSize)) {
            return failure(DecodeLimits::tooLarge());
        }
        ++read;
        const std::size_t slot = fed % converters.size();
        auto converted = converters[slot]->convert(*frame);
        if (!converted) {
            return failure(describe(converted.error()));
        }
        if (!*converted) {
            continue;
        }
        BgraView view = **converted;
        if (turn != 0) {
            turned[slot] = upright(view, turn);
            if (turned[slot].isNull()) {
                return failure(describe(MovieFault::noMemory));
            }
            view = viewOf(turned[slot]);
        }
        if (previous && samePixels(*previous, view)) {
            order.push_back(fed - 1);
            continue;
        }
        const std::size_t lane = fed % laneTotal;
        if (pending[lane].valid()) {
            distinct.push_back(pending[lane].get());
        }
        pending[lane] = threads[lane].take(LaneThread::Work([view] { return measured(view); }));
        previous = view;
        order.push_back(fed++);
    }
    // A reader cut off as it was stopped gives no more frames.
    if (stop) {
        return failure(stopped());
    }
    for (std::size_t d = distinct.size(); d < fed; ++d) {
        distinct.push_back(pending[d % laneTotal].get());
    }

    std::vector<std::size_t> kept;
    for (const std::size_t d : order) {
        if (distinct[d]) {
            kept.push_back(d);
        }
    }
    if (kept.empty()) {
        return failure(QStringLiteral("The clip has no frames that can be read."));
    }
    if (clip.reversed) {
        std::reverse(kept.begin(), kept.end());
    }
    std::vector<const RestMeasure::Sample*> samples;
    for (const std::size_t d : kept) {
        decoded->bounds.push_back(distinct[d]->bounds);
        decoded->footprints.push_back(distinct[d]->footprint);
        samples.push_back(&distinct[d]->sample);
    }

    decoded->crop = FrameMeasures::crop(decoded->bounds, decoded->pixelSize);
    // A frame equal to an earlier one shares its picture and shape: a clip
    // that holds still, or plays a movement forth and back, keeps only its
    // distinct pictures, and the drawing knows an unchanged one by its key.
    std::unordered_multimap<std::size_t, std::size_t> byDigest;
    std::vector<std::optional<std::size_t>> firstFrameOf(distinct.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        std::optional<std::size_t>& first = firstFrameOf[kept[i]];
        if (first) {
            decoded->frames.repeat(*first);
            decoded->shapes.push_back(decoded->shapes[*first]);
            continue;
        }
        first = i;
        ScaledFrame& scaled = *distinct[kept[i]];
        QImage image = scaled.cropped(decoded->crop);
        if (image.isNull()) {
            return failure(describe(MovieFault::noMemory));
        }
        // Its pixels are in the picture now: a long clip never holds its
        // frames twice over.
        scaled.covered = QImage();
        const std::size_t digest = digestOf(image);
        const auto [from, to] = byDigest.equal_range(digest);
        const auto same = std::find_if(from, to,
            [&](const auto& earlier) { return samePixels(viewOf(decoded->frames[earlier.second]), viewOf(image)); });
        if (pictures == Pictures::packed) {
            // A packed picture compared with this one was unpacked for it.
            decoded->frames.repack();
        }
        if (same != to) {
            decoded->frames.repeat(same->second);
            decoded->shapes.push_back(decoded->shapes[same->second]);
            continue;
        }
        byDigest.emplace(digest, i);
        decoded->shapes.push_back(shapeOf(image));
        if (pictures == Pictures::packed) {
            decoded->frames.pushPacked(image);
        } else {
            decoded->frames.push_back(std::move(image));
        }
    }
    decoded->restFrames = RestMeasure::stillFramesOf(samples);
    distinct.clear();
    // The frames just let go were the decode's largest buffers; they go back
    // to the system rather than stay with the lanes' heaps.
    giveFreedPagesBack();

    decoded->fps = track.frameRate > 0 ? track.frameRate : 24;
    if (decoded->restFrames.empty()) {
        decoded->restFrames = {0};
    }
    decoded->colour = QString::fromStdString(track.colourTag);
    return std::shared_ptr<const DecodedClip>(std::move(decoded));
}

std::shared_ptr<const DecodedClip> DecodedClip::packed() const
{
    auto copy = std::make_shared<DecodedClip>(*this);
    copy->frames = frames.packed();
    return copy;
}

QRegion DecodedClip::shapeOf(const QImage& picture)
{
    const std::vector<PixelRect> runs = FrameMeasures::opaqueShape(viewOf(picture));
    std::vector<QRect> rects;
    rects.reserve(runs.size());
    for (const PixelRect& r : runs) {
        rects.emplace_back(r.x, r.y, r.width, r.height);
    }
    QRegion shape;
    shape.setRects(rects.data(), static_cast<int>(rects.size()));
    return shape;
}

DecodedFrames DecodedClip::pixels() const
{
    DecodedFrames result{{}, bounds, crop, pixelSize, sourceSize};
    result.frames.reserve(frames.size());
    for (const QImage& image : frames) {
        result.frames.push_back(viewOf(image));
    }
    return result;
}

} // namespace nemi
