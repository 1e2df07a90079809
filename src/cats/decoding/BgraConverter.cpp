#include "cats/decoding/BgraConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace nemi {

void BgraConverter::ContextFreer::operator()(SwsContext* context) const
{
    sws_freeContext(context);
}

BgraConverter::BgraConverter(const DecodeLimits& limits)
    : m_limits(limits)
{
}

BgraConverter::~BgraConverter() = default;

Result<std::optional<MutableBgraView>> BgraConverter::convert(const AVFrame& frame)
{
    const int w = frame.width;
    const int h = frame.height;
    if (w < 1 || h < 1) {
        return std::nullopt;
    }
    if (w > m_limits.maxFrameSide || h > m_limits.maxFrameSide) {
        return failure(QStringLiteral("The clip's frames are too large."));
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
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(w) * 4;
    m_bgra.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(h));
    std::uint8_t* planes[4] = {m_bgra.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(rowBytes), 0, 0, 0};
    if (sws_scale(m_context.get(), frame.data, frame.linesize, 0, h, planes, strides) != h) {
        return std::nullopt;
    }
    return MutableBgraView{m_bgra.data(), w, h, rowBytes};
}

} // namespace nemi
