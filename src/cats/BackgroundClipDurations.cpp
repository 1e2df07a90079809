#include "cats/BackgroundClipDurations.h"

#include <QFileInfo>

#include <utility>

namespace nemi {

BackgroundClipDurations::BackgroundClipDurations(MovieCodecSource codecs)
    : m_codecs(codecs)
    , m_reader(std::move(codecs))
{
}

BackgroundClipDurations::~BackgroundClipDurations()
{
    {
        const std::lock_guard held(m_lock);
        m_toRead.clear();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::optional<double> BackgroundClipDurations::length(const QUrl& movie) const
{
    if (const std::optional<double> known = m_reader.known(movie)) {
        return known;
    }
    const QString path = movie.toLocalFile();
    const QFileInfo file(path);
    const std::lock_guard held(m_lock);
    if (const auto failed = m_failed.find(path); failed != m_failed.end() && failed->second.size == file.size()
        && failed->second.changed == file.lastModified()) {
        return std::nullopt;
    }
    if (!m_queued.insert(path).second) {
        return std::nullopt;
    }
    m_toRead.push_back(movie);
    if (!std::exchange(m_busy, true)) {
        // The last burst's thread has nothing left to do but end.
        if (m_thread.joinable()) {
            m_thread.join();
        }
        m_thread = std::thread([this] { readAll(); });
    }
    return std::nullopt;
}

void BackgroundClipDurations::forgetFailures()
{
    const std::lock_guard held(m_lock);
    m_failed.clear();
}

void BackgroundClipDurations::readAll() const
{
    // One handle for the burst: one reader reads every length asked meanwhile.
    const Result<MovieCodecHandle> held = m_codecs();
    for (;;) {
        QUrl movie;
        {
            const std::lock_guard locked(m_lock);
            if (m_toRead.empty()) {
                m_busy = false;
                m_queued.clear();
                return;
            }
            movie = m_toRead.front();
            m_toRead.pop_front();
        }
        const QFileInfo file(movie.toLocalFile());
        const Failed before{file.size(), file.lastModified()};
        const std::optional<double> seconds = m_reader.length(movie);
        const std::lock_guard locked(m_lock);
        if (!seconds) {
            m_failed[movie.toLocalFile()] = before;
        }
    }
}

} // namespace nemi
