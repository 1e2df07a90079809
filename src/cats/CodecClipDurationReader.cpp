#include "cats/CodecClipDurationReader.h"

#include <QFileInfo>

namespace nemi {

CodecClipDurationReader::CodecClipDurationReader(MovieCodecSource codecs)
    : m_codecs(std::move(codecs))
{
}

std::optional<double> CodecClipDurationReader::known(const QUrl& movie) const
{
    const QString path = movie.toLocalFile();
    const QFileInfo file(path);
    const std::lock_guard held(m_lock);
    if (const auto entry = m_known.find(path);
        entry != m_known.end() && entry->second.size == file.size() && entry->second.changed == file.lastModified()) {
        return entry->second.seconds;
    }
    return std::nullopt;
}

std::optional<double> CodecClipDurationReader::length(const QUrl& movie) const
{
    if (const std::optional<double> seconds = known(movie)) {
        return seconds;
    }
    const QString path = movie.toLocalFile();
    const QFileInfo file(path);
    const qint64 size = file.size();
    const QDateTime changed = file.lastModified();
    const auto codec = m_codecs();
    if (!codec) {
        return std::nullopt;
    }
    const std::optional<double> seconds = (*codec)->length(path);
    // Only what was read is kept: a reader that could not answer now may later.
    if (seconds && file.exists()) {
        const std::lock_guard held(m_lock);
        m_known[path] = Known{size, changed, *seconds};
    }
    return seconds;
}

} // namespace nemi
