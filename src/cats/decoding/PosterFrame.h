#pragma once

#include "cats/decoding/MovieCodec.h"

#include <QImage>
#include <QSize>
#include <QUrl>

#include <optional>

namespace nemi {

namespace PosterFrame {

// The first frame of a movie as a premultiplied picture, turned upright as
// its track asks and scaled down, keeping its shape, to fit within `bounds`.
// Nothing when the movie cannot be read. A stacked movie's frame comes whole,
// colour above matte.
std::optional<QImage> read(const MovieCodec& codec, const QUrl& movie, QSize bounds = {640, 1280});

} // namespace PosterFrame

} // namespace nemi
