#pragma once

#include <QString>

#include <memory>

extern "C" {
struct AVFormatContext;
struct AVStream;
}

namespace nemi {

struct LocalMovieInputCloser {
    void operator()(AVFormatContext* context) const;
};

using LocalMovieInput = std::unique_ptr<AVFormatContext, LocalMovieInputCloser>;

// Opens a movie file with FFmpeg as a local QuickTime/MP4 or Matroska/WebM
// file only. Clip packs come from the network, so a movie must not be able to
// make FFmpeg read other files or the network (playlists, references, other
// protocols), and a name like "concat:a|b" must stay a path. Null when the
// file cannot be opened so.
LocalMovieInput openLocalMovie(const QString& path);

// The movie's first video track, null when it has none. Cover pictures are
// stored as video streams but are no track of the movie.
const AVStream* firstVideoTrack(const AVFormatContext& context);

} // namespace nemi
