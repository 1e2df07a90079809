#pragma once

#include "cats/ClipDurationReader.h"
#include "cats/CodecClipDurationReader.h"
#include "cats/MovieBursts.h"
#include "cats/decoding/MovieCodec.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <map>
#include <mutex>
#include <set>

namespace nemi {

// Clip lengths for whoever must not wait for a movie reader, such as the GUI
// thread opening a pack: a length read before is answered at once; one not
// read yet is nothing for now, and is read on a thread of this object's own,
// all those asked in a burst by one reader, so that asking again later
// answers it. A movie that gave no length is not read again until it changes
// or forgetFailures() is called (the reader may have been what failed).
// Any thread.
class BackgroundClipDurations final : public ClipDurationReader {
public:
    explicit BackgroundClipDurations(MovieCodecSource codecs);
    // Waits for the length being read, if any; the others are not read.
    ~BackgroundClipDurations() override;
    BackgroundClipDurations(const BackgroundClipDurations&) = delete;
    BackgroundClipDurations& operator=(const BackgroundClipDurations&) = delete;

    std::optional<double> length(const QUrl& movie) const override;
    // Movies that gave no length are read again when next asked.
    void forgetFailures();

private:
    struct Failed {
        qint64 size = 0;
        QDateTime changed;
    };

    // On the bursts' thread: reads one length.
    void read(const QUrl& movie) const;

    const CodecClipDurationReader m_reader;
    mutable std::mutex m_lock; // guards what is queued and what failed
    // Paths waiting to be read or being read.
    mutable std::set<QString> m_queued;
    mutable std::map<QString, Failed> m_failed;
    // Last: it goes first, waiting for the length being read.
    mutable MovieBursts<QUrl> m_bursts;
};

} // namespace nemi
