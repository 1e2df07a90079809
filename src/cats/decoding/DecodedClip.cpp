#include "cats/decoding/DecodedClip.h"

#include "core/frames/BgraScaler.h"
#include "core/frames/FrameMeasures.h"
#include "core/frames/Premultiply.h"
#include "core/frames/RestMeasure.h"

#include <QRect>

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

#include <malloc.h>

namespace nemi {
namespace {

// Decoded pixels per source pixel along one side, at least one pixel.
Result<int> scaledSide(double scale, int side, const DecodeLimits& limits)
{
    const double scaled = std::round(scale * side);
    if (!std::isfinite(scaled)) {
        return failure(QStringLiteral("The clip can't be decoded at that scale."));
    }
    if (scaled > limits.maxFrameSide) {
        return failure(QStringLiteral("The clip's frames are too large."));
    }
    return scaled < 1 ? 1 : static_cast<int>(scaled);
}

BgraView viewOf(const QImage& image)
{
    return {image.constBits(), image.width(), image.height(), image.bytesPerLine()};
}

// The pixels of a frame inside `crop`, for finding frames equal to others.
std::size_t digestOf(const QImage& whole, const QRect& crop)
{
    std::size_t digest = 0;
    for (int y = crop.top(); y <= crop.bottom(); ++y) {
        const auto* row = reinterpret_cast<const char*>(whole.constScanLine(y)) + crop.left() * 4;
        const std::size_t h = std::hash<std::string_view>{}(std::string_view(row, static_cast<std::size_t>(crop.width()) * 4));
        digest ^= h + 0x9e3779b97f4a7c15ULL + (digest << 6) + (digest >> 2);
    }
    return digest;
}

// Whether a cropped picture holds the same pixels as a whole frame's crop.
bool sameAs(const QImage& cropped, const QImage& whole, const QRect& crop)
{
    for (int y = 0; y < crop.height(); ++y) {
        if (std::memcmp(cropped.constScanLine(y), whole.constScanLine(crop.top() + y) + crop.left() * 4,
                static_cast<std::size_t>(crop.width()) * 4)
            != 0) {
            return false;
        }
    }
    return true;
}

// The grid of the coarse picture kept of every frame to find still frames.
constexpr int kRestGrid = 160;

// One frame scaled and measured.
struct ScaledFrame {
    QImage image;
    PixelRect bounds;
    PixelRect footprint;
    RestMeasure::Sample sample;
};

// Turns decoded frames into scaled, premultiplied, measured ones. Frames are
// independent until the crop, so several lanes work side by side, each with
// its own buffers, one frame at a time.
class FrameLane {
public:
    FrameLane(const MovieCodec& codec, const DecodeLimits& limits, bool stacked, PixelSize pixelSize)
        : m_converter(codec.converter(limits))
        , m_stacked(stacked)
        , m_pixelSize(pixelSize)
    {
    }

    // Nothing when the frame has to be passed over.
    Result<std::optional<ScaledFrame>> process(const MovieFrame& decoded)
    {
        auto converted = m_converter->convert(decoded);
        if (!converted) {
            return failure(describe(converted.error()));
        }
        if (!*converted) {
            return std::nullopt;
        }
        MutableBgraView frame = **converted;
        if (m_stacked) {
            // Each frame splits at its own half height, whatever the track
            // says; an odd last row belongs to neither half.
            const int half = frame.height / 2;
            if (half < 1) {
                return std::nullopt;
            }
            const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(frame.width) * 4;
            m_matted.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(half));
            const MutableBgraView out{m_matted.data(), frame.width, half, rowBytes};
            premultiplyWithMatte(BgraView{frame.bytes, frame.width, half, frame.rowBytes},
                                 BgraView{frame.row(half), frame.width, half, frame.rowBytes}, out);
            frame = out;
        } else {
            premultiply(frame);
        }

        ScaledFrame result;
        result.image = QImage(m_pixelSize.width, m_pixelSize.height, QImage::Format_ARGB32_Premultiplied);
        if (result.image.isNull()) {
            return std::nullopt;
        }
        const PixelSize frameSize{frame.width, frame.height};
        if (!m_scaler || m_scalerSource != frameSize) {
            m_scaler.emplace(frameSize, m_pixelSize);
            m_scalerSource = frameSize;
        }
        m_scaler->scale(frame, {result.image.bits(), m_pixelSize.width, m_pixelSize.height,
                                result.image.bytesPerLine()});
        const BgraView pixels = viewOf(result.image);
        result.bounds = FrameMeasures::opaqueBounds(pixels);
        result.footprint = FrameMeasures::footprint(pixels, result.bounds);
        result.sample = RestMeasure::sample(pixels, kRestGrid);
        return result;
    }

private:
    std::unique_ptr<BgraConverter> m_converter;
    bool m_stacked;
    PixelSize m_pixelSize;
    std::vector<std::uint8_t> m_matted;
    std::optional<BgraScaler> m_scaler;
    PixelSize m_scalerSource;
};

// A lane's thread for the whole decode, which takes one frame at a time: a
// thread started for each frame cost the system more than scaling it.
class LaneThread {
public:
    using Work = std::packaged_task<Result<std::optional<ScaledFrame>>()>;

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
    std::future<Result<std::optional<ScaledFrame>>> take(Work work)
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

// Enough lanes to keep pace with a decoder that has threads of its own.
int laneCount()
{
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency() / 2), 1, 4);
}

} // namespace

bool DecodedClip::isStacked(const MovieTrack& track)
{
    const PixelSize size = track.displayedSize;
    return track.codec == "h264" && size.width > 0 && size.height == 2 * size.width;
}

Result<std::shared_ptr<const DecodedClip>> DecodedClip::decode(const MovieCodec& codec, const Clip& clip,
                                                               double scale, const DecodeLimits& limits)
{
    if (!clip.url.isLocalFile()) {
        return failure(describe(MovieFault::cannotOpen));
    }
    auto reader = codec.open(clip.url.toLocalFile(), limits);
    if (!reader) {
        return failure(describe(reader.error()));
    }
    const MovieTrack& track = (*reader)->track();
    const bool stacked = isStacked(track);

    auto decoded = std::make_shared<DecodedClip>();
    decoded->clip = clip;
    decoded->sourceSize = {track.displayedSize.width,
                        stacked ? track.displayedSize.height / 2 : track.displayedSize.height};
    const auto width = scaledSide(scale, decoded->sourceSize.width, limits);
    const auto height = scaledSide(scale, decoded->sourceSize.height, limits);
    if (!width || !height) {
        return std::unexpected(width ? height.error() : width.error());
    }
    decoded->pixelSize = {*width, *height};
    const std::int64_t frameBytes = std::int64_t{*width} * *height * 4;

    std::vector<RestMeasure::Sample> samples;
    const auto keep = [&](Result<std::optional<ScaledFrame>> done) -> Result<void> {
        if (!done) {
            return std::unexpected(done.error());
        }
        if (*done) {
            ScaledFrame& frame = **done;
            decoded->bounds.push_back(frame.bounds);
            decoded->footprints.push_back(frame.footprint);
            samples.push_back(std::move(frame.sample));
            decoded->frames.push_back(std::move(frame.image));
        }
        return {};
    };

    // Frame i goes to lane i mod n; a lane's previous frame is collected
    // before it takes the next, so frames are kept in order. The threads are
    // declared after the lanes so that they finish their frames and stop
    // before the lanes go, and the futures after the threads.
    std::deque<FrameLane> lanes;
    for (int i = 0, n = laneCount(); i < n; ++i) {
        lanes.emplace_back(codec, limits, stacked, decoded->pixelSize);
    }
    std::deque<LaneThread> threads(lanes.size());
    std::vector<std::future<Result<std::optional<ScaledFrame>>>> pending(lanes.size());
    std::int64_t read = 0;
    while (std::unique_ptr<MovieFrame> frame = (*reader)->nextFrame()) {
        if (read >= limits.maxFrames) {
            return failure(QStringLiteral("The clip has too many frames."));
        }
        if ((read + 1) * frameBytes > limits.maxDecodedBytes) {
            return failure(QStringLiteral("The clip is too large to decode."));
        }
        const auto lane = static_cast<std::size_t>(read % std::ssize(lanes));
        if (pending[lane].valid()) {
            if (auto kept = keep(pending[lane].get()); !kept) {
                return std::unexpected(kept.error());
            }
        }
        pending[lane] = threads[lane].take(LaneThread::Work(
            [&worker = lanes[lane], f = std::move(frame)] { return worker.process(*f); }));
        ++read;
    }
    for (std::int64_t i = 0; i < std::ssize(lanes); ++i) {
        auto& next = pending[static_cast<std::size_t>((read + i) % std::ssize(lanes))];
        if (next.valid()) {
            if (auto kept = keep(next.get()); !kept) {
                return std::unexpected(kept.error());
            }
        }
    }
    if (decoded->frames.empty()) {
        return failure(QStringLiteral("The clip has no frames that can be read."));
    }
    if (clip.reversed) {
        std::reverse(decoded->frames.begin(), decoded->frames.end());
        std::reverse(decoded->bounds.begin(), decoded->bounds.end());
        std::reverse(decoded->footprints.begin(), decoded->footprints.end());
        std::reverse(samples.begin(), samples.end());
    }

    decoded->crop = FrameMeasures::crop(decoded->bounds, decoded->pixelSize);
    const QRect cropRect(decoded->crop.x, decoded->crop.y, decoded->crop.width, decoded->crop.height);
    // A frame equal to an earlier one shares its picture and shape: a clip
    // that holds still, or plays a movement forth and back, keeps only its
    // distinct pictures, and the drawing knows an unchanged one by its key.
    std::unordered_multimap<std::size_t, std::size_t> byDigest;
    for (std::size_t i = 0; i < decoded->frames.size(); ++i) {
        QImage& image = decoded->frames[i];
        const std::size_t digest = digestOf(image, cropRect);
        const auto [first, last] = byDigest.equal_range(digest);
        const auto same = std::find_if(first, last,
            [&](const auto& earlier) { return sameAs(decoded->frames[earlier.second], image, cropRect); });
        if (same != last) {
            image = decoded->frames[same->second];
            decoded->shapes.push_back(decoded->shapes[same->second]);
            continue;
        }
        image = image.copy(cropRect);
        if (image.isNull()) {
            return failure(describe(MovieFault::noMemory));
        }
        byDigest.emplace(digest, i);
        decoded->shapes.push_back(shapeOf(image));
    }
    // The whole frames just let go were the decode's largest buffers; they
    // go back to the system rather than stay with the lanes' heaps.
    malloc_trim(0);

    decoded->fps = track.frameRate > 0 ? track.frameRate : 24;
    decoded->restFrames = RestMeasure::stillFrames(samples);
    if (decoded->restFrames.empty()) {
        decoded->restFrames = {0};
    }
    decoded->colour = QString::fromStdString(track.colourTag);
    return std::shared_ptr<const DecodedClip>(std::move(decoded));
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
