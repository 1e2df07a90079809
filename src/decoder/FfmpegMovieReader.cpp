#include "decoder/FfmpegMovieReader.h"

#include "decoder/FfmpegBgraConverter.h"
#include "decoder/LocalMovieInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace nemi {
namespace {

// Frames of more pixels than this are decoded by slice threads only.
constexpr std::int64_t kFrameThreadsPixels = 1024 * 1024;

struct CodecFreer {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// FFmpeg's own VP8 and VP9 decoders drop the alpha that WebM carries beside
// the picture; libvpx's decode it.
const AVCodec* decoderFor(AVCodecID id)
{
    const char* preferred = id == AV_CODEC_ID_VP9 ? "libvpx-vp9" : id == AV_CODEC_ID_VP8 ? "libvpx" : nullptr;
    if (preferred != nullptr) {
        if (const AVCodec* codec = avcodec_find_decoder_by_name(preferred)) {
            return codec;
        }
    }
    return avcodec_find_decoder(id);
}

std::string tagPart(const char* name, bool stated)
{
    return stated && name != nullptr ? std::string(name) : std::string("-");
}

std::string colourTag(const AVCodecParameters& p)
{
    return tagPart(av_color_space_name(p.color_space), p.color_space != AVCOL_SPC_UNSPECIFIED) + '/'
        + tagPart(av_color_primaries_name(p.color_primaries), p.color_primaries != AVCOL_PRI_UNSPECIFIED) + '/'
        + tagPart(av_color_transfer_name(p.color_trc), p.color_trc != AVCOL_TRC_UNSPECIFIED);
}

// The quarter turns clockwise that the track's display matrix asks for.
int rotation(const AVStream& stream)
{
    std::size_t size = 0;
    const auto* matrix = reinterpret_cast<const std::int32_t*>(
        av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    // The side data is read as nine numbers only when it holds them all.
    if (matrix == nullptr || size < 9 * sizeof(std::int32_t)) {
        return 0;
    }
    // FFmpeg gives the angle counter-clockwise.
    const double angle = -av_display_rotation_get(matrix);
    if (!std::isfinite(angle)) {
        return 0;
    }
    const long quarters = std::lround(angle / 90.0) % 4;
    return static_cast<int>((quarters + 4) % 4) * 90;
}

// The coded frame as it is meant to be seen: pixels that are not square
// (a sample aspect other than 1, the container's before the codec's) are
// widened or narrowed to square ones, which the frames are scaled to.
PixelSize squarePixels(const AVStream& stream, PixelSize coded)
{
    const AVRational told
        = stream.sample_aspect_ratio.num > 0 ? stream.sample_aspect_ratio : stream.codecpar->sample_aspect_ratio;
    if (told.num <= 0 || told.den <= 0) {
        return coded;
    }
    // Bounded to stay a whole number; a side beyond the decoder's limits is
    // refused where it is decoded.
    constexpr double widest = 1 << 20;
    const double width = std::clamp(std::round(coded.width * av_q2d(told)), 1.0, widest);
    return {static_cast<int>(width), coded.height};
}

double frameRate(const AVStream& stream)
{
    const AVRational rate = stream.avg_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
}

// AV_NOPTS_VALUE, spelled without the C cast of its macro, as a duration.
constexpr std::int64_t kNoDuration = std::numeric_limits<std::int64_t>::min();

// The frames the track holds as its container tells before any is decoded:
// counted where the container counts them (QuickTime, MP4), else its
// duration at its average rate (Matroska, WebM); 0 when it says neither.
double framesTold(const AVStream& stream, const AVFormatContext& format)
{
    if (stream.nb_frames > 0) {
        return static_cast<double>(stream.nb_frames);
    }
    const double rate = frameRate(stream);
    double seconds = 0;
    if (stream.duration != kNoDuration && stream.duration > 0) {
        seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    } else if (format.duration != kNoDuration && format.duration > 0) {
        seconds = static_cast<double>(format.duration) / AV_TIME_BASE;
    }
    const double frames = std::floor(seconds * rate);
    return std::isfinite(frames) ? frames : 0;
}

// A frame this reader hands out, freed by FFmpeg.
class FfmpegFrame final : public MovieFrame {
public:
    FfmpegFrame() = default;
    ~FfmpegFrame() override { av_frame_free(&m_frame); }
    FfmpegFrame(const FfmpegFrame&) = delete;
    FfmpegFrame& operator=(const FfmpegFrame&) = delete;

    AVFrame* get() const { return m_frame; }

private:
    AVFrame* m_frame = av_frame_alloc();
};

} // namespace

const AVFrame& FfmpegMovieReader::frameOf(const MovieFrame& frame)
{
    return *static_cast<const FfmpegFrame&>(frame).get();
}

struct FfmpegMovieReader::State {
    LocalMovieInput format;
    std::unique_ptr<AVCodecContext, CodecFreer> codec;
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    int streamIndex = -1;
    bool draining = false;
    MovieTrack track;
    DecodeLimits limits;
};

FfmpegMovieReader::FfmpegMovieReader(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

FfmpegMovieReader::~FfmpegMovieReader() = default;

const MovieTrack& FfmpegMovieReader::track() const
{
    return m_state->track;
}

std::unique_ptr<BgraConverter> FfmpegMovieReader::converter(const FrameTarget& target)
{
    return std::make_unique<FfmpegBgraConverter>(m_state->limits, target);
}

Result<std::unique_ptr<MovieReader>, MovieFault> FfmpegMovieReader::open(const QString& path, const DecodeLimits& limits)
{
    auto state = std::make_unique<State>();
    state->limits = limits;
    if (!state->packet) {
        return std::unexpected(MovieFault::noMemory);
    }

    state->format = openLocalMovie(path);
    if (!state->format) {
        return std::unexpected(MovieFault::cannotOpen);
    }
    AVFormatContext* format = state->format.get();
    // Probing decodes a few frames already: they keep to the same size bound.
    const QByteArray maxPixels = QByteArray::number(static_cast<qint64>(limits.maxFrameSide) * limits.maxFrameSide);
    std::vector<AVDictionary*> probeOptions(format->nb_streams, nullptr);
    for (AVDictionary*& streamOptions : probeOptions) {
        av_dict_set(&streamOptions, "max_pixels", maxPixels.constData(), 0);
    }
    const int probed = avformat_find_stream_info(format, probeOptions.data());
    for (AVDictionary*& streamOptions : probeOptions) {
        av_dict_free(&streamOptions);
    }
    if (probed < 0) {
        return std::unexpected(MovieFault::cannotRead);
    }

    const AVStream* stream = firstVideoTrack(*format);
    if (stream == nullptr) {
        return std::unexpected(MovieFault::noVideo);
    }
    state->streamIndex = stream->index;
    const AVCodecParameters& parameters = *stream->codecpar;
    // This FFmpeg decodes only the colour layer of HEVC with alpha; such a
    // clip would show as an opaque box, so it is refused and the renderer
    // falls back instead.
    if (parameters.codec_id == AV_CODEC_ID_HEVC) {
        return std::unexpected(MovieFault::hevc);
    }
    if (parameters.width > limits.maxFrameSide || parameters.height > limits.maxFrameSide) {
        return std::unexpected(MovieFault::framesTooLarge);
    }
    // Refused before decoding: a decode reads every frame up to the limit
    // before it fails, which for a long movie keeps a reader busy a minute.
    if (framesTold(*stream, *format) > limits.maxFrames) {
        return std::unexpected(MovieFault::tooManyFrames);
    }

    const AVCodec* decoder = decoderFor(parameters.codec_id);
    if (decoder == nullptr) {
        return std::unexpected(MovieFault::unsupportedFormat);
    }
    state->codec.reset(avcodec_alloc_context3(decoder));
    if (!state->codec || avcodec_parameters_to_context(state->codec.get(), &parameters) < 0) {
        return std::unexpected(MovieFault::cannotRead);
    }
    // Frame threads each hold a frame of their own (a ProRes 4444 frame of
    // the largest side is 128 MB in FFmpeg's 16-bit planes); past this size
    // the threads share one frame, each decoding slices of it.
    state->codec->thread_count = 0;
    if (std::int64_t{parameters.width} * parameters.height > kFrameThreadsPixels) {
        state->codec->thread_type = FF_THREAD_SLICE;
    }
    state->codec->max_pixels = static_cast<std::int64_t>(limits.maxFrameSide) * limits.maxFrameSide;
    if (avcodec_open2(state->codec.get(), decoder, nullptr) < 0) {
        return std::unexpected(MovieFault::cannotDecode);
    }

    const int turn = rotation(*stream);
    const PixelSize coded = squarePixels(*stream, {parameters.width, parameters.height});
    state->track = MovieTrack{avcodec_get_name(parameters.codec_id),
                              turn % 180 == 0 ? coded : PixelSize{coded.height, coded.width}, turn,
                              frameRate(*stream), colourTag(parameters)};
    return std::unique_ptr<MovieReader>(new FfmpegMovieReader(std::move(state)));
}

std::unique_ptr<MovieFrame> FfmpegMovieReader::nextFrame()
{
    State& s = *m_state;
    auto frame = std::make_unique<FfmpegFrame>();
    if (frame->get() == nullptr) {
        return nullptr;
    }
    while (true) {
        const int received = avcodec_receive_frame(s.codec.get(), frame->get());
        if (received == 0) {
            return frame;
        }
        if (received == AVERROR_EOF || s.draining) {
            return nullptr;
        }
        if (av_read_frame(s.format.get(), s.packet.get()) < 0) {
            s.draining = true;
            avcodec_send_packet(s.codec.get(), nullptr);
            continue;
        }
        if (s.packet->stream_index == s.streamIndex) {
            // A packet the decoder rejects is damaged; the frames around it
            // may still decode.
            avcodec_send_packet(s.codec.get(), s.packet.get());
        }
        av_packet_unref(s.packet.get());
    }
}

} // namespace nemi
