#pragma once

#include <QDateTime>

#include <chrono>
#include <mutex>
#include <optional>

namespace nemi {

// When a device tool last read a sensitive place (a secret folder, a
// password file): computer use is more careful for a while after. Written
// on the GUI thread, read on the executor.
class SensitiveReads {
public:
    static constexpr std::chrono::seconds recentFor{900};

    void note(const QDateTime& at)
    {
        const std::lock_guard lock(m_lock);
        m_last = at;
    }

    std::optional<QDateTime> last() const
    {
        const std::lock_guard lock(m_lock);
        return m_last;
    }

    // A read less than 900 s before now.
    bool recent(const QDateTime& now) const
    {
        const auto at = last();
        return at && at->msecsTo(now) < std::chrono::milliseconds(recentFor).count();
    }

private:
    mutable std::mutex m_lock;
    std::optional<QDateTime> m_last;
};

} // namespace nemi
