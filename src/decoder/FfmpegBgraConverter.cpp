#include "decoder/FfmpegBgraConverter.h"

#include "decoder/FfmpegMovieReader.h"

#include "core/frames/Premultiply.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace nemi {

namespace {

// swscale's vector code stores whole blocks, past the end of a row and of the
// last row, and on rows that do not start aligned it leaves a row's last
// pixels unset. So the rows it writes start on this many bytes, and the buffer
// runs on as far again after the last one.
constexpr int kRowAlignment = 64;

} // namespace

void FfmpegBgraConverter::ContextFreer::operator()(SwsContext* context) const
{
    sws_freeContext(context);
}

void FfmpegBgraConverter::BufferFreer::operator()(std::uint8_t* bytes) const
{
    av_free(bytes);
}

FfmpegBgraConverter::FfmpegBgraConverter(const DecodeLimits& limits, const FrameTarget& target)
    : m_limits(limits)
    , m_target(target)
{
}

FfmpegBgraConverter::~FfmpegBgraConverter() = default;

bool FfmpegBgraConverter::reserve(int w, int h)
{
    if (m_bgra && m_width == w && m_height == h) {
        return true;
    }
    m_bgra.reset();
    // av_image_alloc rounds each row up to the alignment and adds as much
    // again after the last row, in memory aligned for vector stores.
    std::uint8_t* planes[4] = {};
    int strides[4] = {};
    if (av_image_alloc(planes, strides, w, h, AV_PIX_FMT_BGRA, kRowAlignment) < 0) {
        return false;
    }
    m_bgra.reset(planes[0]);
    m_width = w;
    m_height = h;
    m_rowBytes = strides[0];
    return true;
}

std::optional<MutableBgraView> FfmpegBgraConverter::premultiplied()
{
    const MutableBgraView whole{m_bgra.get(), m_width, m_height, m_rowBytes};
    if (!m_target.stacked) {
        premultiply(whole);
        return whole;
    }
    // Each frame splits at its own half height, whatever the track says.
    const int half = m_height / 2;
    if (half < 1) {
        return std::nullopt;
    }
    const MutableBgraView picture{whole.bytes, m_width, half, m_rowBytes};
    premultiplyWithMatte(picture, BgraView{whole.row(half), m_width, half, m_rowBytes}, picture);
    return picture;
}

Result<std::optional<BgraView>, MovieFault> FfmpegBgraConverter::convert(const MovieFrame& decoded)
{
    const AVFrame& frame = FfmpegMovieReader::frameOf(decoded);
    const int w = frame.width;
    const int h = frame.height;
    const PixelSize to = m_target.size;
    if (w < 1 || h < 1 || to.width < 1 || to.height < 1) {
        return std::nullopt;
    }
    if (w > m_limits.maxFrameSide || h > m_limits.maxFrameSide || to.width > m_limits.maxFrameSide
        || to.height > m_limits.maxFrameSide) {
        return std::unexpected(MovieFault::framesTooLarge);
    }
    const auto pixelFormat = static_cast<AVPixelFormat>(frame.format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(pixelFormat);
    if (descriptor == nullptr) {
        return std::nullopt;
    }
    // Same size in and out: no filtering happens, and plain bilinear lets
    // FFmpeg take its fast paths for the common formats.
    m_context.reset(sws_getCachedContext(m_context.release(), w, h, pixelFormat, w, h, AV_PIX_FMT_BGRA,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m_context) {
        return std::nullopt;
    }
    if ((descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) == 0) {
        // YCbCr: use the movie's own matrix and range rather than FFmpeg's
        // default of BT.601 limited range.
        sws_setColorspaceDetails(m_context.get(), sws_getCoefficients(frame.colorspace),
                                 frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT),
                                 1, 0, 1 << 16, 1 << 16);
    }
    if (!reserve(w, h)) {
        return std::unexpected(MovieFault::noMemory);
    }
    std::uint8_t* planes[4] = {m_bgra.get(), nullptr, nullptr, nullptr};
    const int strides[4] = {m_rowBytes, 0, 0, 0};
    if (sws_scale(m_context.get(), frame.data, frame.linesize, 0, h, planes, strides) != h) {
        return std::nullopt;
    }
    const std::optional<MutableBgraView> picture = premultiplied();
    if (!picture) {
        return std::nullopt;
    }
    const PixelSize from{picture->width, picture->height};
    if (from == to) {
        return BgraView(*picture);
    }
    if (!m_scaler || m_scalerSource != from) {
        m_scaler.emplace(from, to);
        m_scalerSource = from;
    }
    m_scaled.resize(static_cast<std::size_t>(to.width) * 4 * static_cast<std::size_t>(to.height));
    const MutableBgraView scaled{m_scaled.data(), to.width, to.height, static_cast<std::ptrdiff_t>(to.width) * 4};
    m_scaler->scale(*picture, scaled);
    return BgraView(scaled);
}

} // namespace nemi
