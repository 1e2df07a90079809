#include "decoder/LocalMovieInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace nemi {

namespace {

// The demuxers of the movie kinds clip packs use; FFmpeg matches any one
// name of a demuxer's list ("mov,mp4,m4a,...", "matroska,webm").
constexpr const char* kContainers = "mov,mp4,matroska,webm";

} // namespace

void LocalMovieInputCloser::operator()(AVFormatContext* context) const
{
    avformat_close_input(&context);
}

LocalMovieInput openLocalMovie(const QString& path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kContainers, 0);
    // The "file:" prefix keeps a name like "concat:a|b" or "subfile,..." a path.
    const QByteArray url = "file:" + path.toUtf8();
    AVFormatContext* opened = nullptr;
    const int result = avformat_open_input(&opened, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        return nullptr;
    }
    return LocalMovieInput(opened);
}

const AVStream* firstVideoTrack(const AVFormatContext& context)
{
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream* stream = context.streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            return stream;
        }
    }
    return nullptr;
}

} // namespace nemi
