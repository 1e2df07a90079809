#pragma once

#include <QUrl>

#include <optional>

namespace nemi {

// Reads how long a clip movie plays, without decoding it.
class ClipDurationReader {
public:
    virtual ~ClipDurationReader() = default;

    // Seconds of the movie's first video track; nothing when the file cannot
    // be opened, has no video track or no positive, finite duration.
    virtual std::optional<double> length(const QUrl& movie) const = 0;
};

} // namespace nemi
