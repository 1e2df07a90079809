#include "cats/BackgroundClipDurations.h"

#include <QFileInfo>

#include <utility>

namespace nemi {

BackgroundClipDurations::BackgroundClipDurations(MovieCodecSource codecs)
    : m_reader(codecs)
    , m_bursts(std::move(codecs), [this](const QUrl& movie, const Result<MovieCodecHandle>&) { read(movie); })
{
}

BackgroundClipDurations::~BackgroundClipDurations() = default;

std::optional<double> BackgroundClipDurations::length(const QUrl& movie) const
{
    if (const std::optional<double> known = m_reader.known(movie)) {
        return known;
    }
    const QString path = movie.toLocalFile();
    const QFileInfo file(path);
    {
        const std::lock_guard held(m_lock);
        if (const auto failed = m_failed.find(path); failed != m_failed.end() && failed->second.size == file.size()
            && failed->second.changed == file.lastModified()) {
            return std::nullopt;
        }
        if (!m_queued.insert(path).second) {
            return std::nullopt;
        }
    }
    m_bursts.add(movie);
    return std::nullopt;
}

void BackgroundClipDurations::forgetFailures()
{
    const std::lock_guard held(m_lock);
    m_failed.clear();
}

void BackgroundClipDurations::read(const QUrl& movie) const
{
    const QString path = movie.toLocalFile();
    const QFileInfo file(path);
    const Failed before{file.size(), file.lastModified()};
    // The burst holds a handle of its own, so one reader reads every length.
    const std::optional<double> seconds = m_reader.length(movie);
    const std::lock_guard held(m_lock);
    if (!seconds) {
        m_failed[path] = before;
    }
    // Kept by the reader or failed: asked again, it is answered at once.
    m_queued.erase(path);
}

} // namespace nemi
