#include "MovieWriter.h"

#include <QRgb>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>

namespace nemi::catgen {

namespace {

QString failed(const QString& path, const char* what)
{
    return QStringLiteral("The movie %1 could not be written: %2.").arg(path, QString::fromLatin1(what));
}

} // namespace

MovieWriter::MovieWriter() = default;

MovieWriter::~MovieWriter()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    if (m_format) {
        if (m_format->pb) {
            avio_closep(&m_format->pb);
        }
        avformat_free_context(m_format);
    }
}

QString MovieWriter::open(const QString& path, int width, int height, int framesPerSecond)
{
    m_path = path;
    const QByteArray file = path.toUtf8();
    if (avformat_alloc_output_context2(&m_format, nullptr, "mov", file.constData()) < 0 || !m_format) {
        return failed(path, "no QuickTime muxer");
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_QTRLE);
    if (!codec) {
        return failed(path, "no QuickTime Animation encoder");
    }
    m_stream = avformat_new_stream(m_format, nullptr);
    m_codec = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_stream || !m_codec || !m_frame || !m_packet) {
        return failed(path, "out of memory");
    }
    m_codec->width = width;
    m_codec->height = height;
    m_codec->pix_fmt = AV_PIX_FMT_ARGB;
    m_codec->time_base = AVRational{1, framesPerSecond};
    m_codec->framerate = AVRational{framesPerSecond, 1};
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER) {
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(m_codec, codec, nullptr) < 0 || avcodec_parameters_from_context(m_stream->codecpar, m_codec) < 0) {
        return failed(path, "the encoder did not open");
    }
    m_stream->time_base = m_codec->time_base;
    m_frame->format = AV_PIX_FMT_ARGB;
    m_frame->width = width;
    m_frame->height = height;
    if (av_frame_get_buffer(m_frame, 0) < 0) {
        return failed(path, "out of memory");
    }
    if (avio_open(&m_format->pb, file.constData(), AVIO_FLAG_WRITE) < 0) {
        return failed(path, "the file did not open");
    }
    if (avformat_write_header(m_format, nullptr) < 0) {
        return failed(path, "the header was refused");
    }
    m_headerWritten = true;
    return {};
}

QString MovieWriter::write(const QImage& frame)
{
    if (!m_headerWritten || frame.format() != QImage::Format_ARGB32_Premultiplied || frame.width() != m_codec->width
        || frame.height() != m_codec->height) {
        return failed(m_path, "a frame of the wrong size or kind");
    }
    if (av_frame_make_writable(m_frame) < 0) {
        return failed(m_path, "out of memory");
    }
    // The movie holds straight alpha, alpha first.
    for (int y = 0; y < frame.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        uint8_t* to = m_frame->data[0] + static_cast<std::ptrdiff_t>(y) * m_frame->linesize[0];
        for (int x = 0; x < frame.width(); ++x, to += 4) {
            const QRgb pixel = qUnpremultiply(from[x]);
            to[0] = static_cast<uint8_t>(qAlpha(pixel));
            to[1] = static_cast<uint8_t>(qRed(pixel));
            to[2] = static_cast<uint8_t>(qGreen(pixel));
            to[3] = static_cast<uint8_t>(qBlue(pixel));
        }
    }
    m_frame->pts = m_next++;
    if (avcodec_send_frame(m_codec, m_frame) < 0) {
        return failed(m_path, "the encoder refused a frame");
    }
    return drain();
}

QString MovieWriter::drain()
{
    while (true) {
        const int got = avcodec_receive_packet(m_codec, m_packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return {};
        }
        if (got < 0) {
            return failed(m_path, "the encoder failed");
        }
        // Every frame lasts one tick, the last one too, so the movie's
        // average frame rate is its true rate.
        if (m_packet->duration == 0) {
            m_packet->duration = 1;
        }
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        if (av_interleaved_write_frame(m_format, m_packet) < 0) {
            return failed(m_path, "a frame could not be stored");
        }
    }
}

QString MovieWriter::finish()
{
    if (!m_headerWritten) {
        return failed(m_path, "it was never opened");
    }
    if (avcodec_send_frame(m_codec, nullptr) < 0) {
        return failed(m_path, "the encoder did not finish");
    }
    if (QString problem = drain(); !problem.isEmpty()) {
        return problem;
    }
    if (av_write_trailer(m_format) < 0 || avio_closep(&m_format->pb) < 0) {
        return failed(m_path, "the file could not be completed");
    }
    return {};
}

} // namespace nemi::catgen
