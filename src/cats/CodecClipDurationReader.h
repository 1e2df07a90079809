#pragma once

#include "cats/ClipDurationReader.h"
#include "cats/decoding/MovieCodec.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <mutex>

namespace nemi {

// Reads durations from the movie's container through the decoder module.
// A duration read is kept for as long as its file keeps its size and time
// of change: every view that loads a pack asks for each clip's length, and
// a decoder in another process answers each question with a round trip.
// Any thread, but length() waits for that round trip: the GUI thread asks
// through BackgroundClipDurations.
class CodecClipDurationReader final : public ClipDurationReader {
public:
    explicit CodecClipDurationReader(MovieCodecSource codecs);

    // Nothing also when the decoder module cannot be loaded.
    std::optional<double> length(const QUrl& movie) const override;
    // The length kept from an earlier read of the file as it is now; never
    // asks the decoder.
    std::optional<double> known(const QUrl& movie) const;

private:
    struct Known {
        qint64 size = 0;
        QDateTime changed;
        double seconds = 0;
    };

    MovieCodecSource m_codecs;
    mutable std::mutex m_lock;
    mutable std::map<QString, Known> m_known;
};

} // namespace nemi
