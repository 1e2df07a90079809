#pragma once

#include <QRegion>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace nemi {

// Where each of the program's own windows draws, in global pixels, by window
// id: the windows tell it on the GUI thread as what they draw changes, and
// screen captures read it from their own thread. It is needed where a window
// keeps a whole shape and draws with alpha (under a compositor), so that its
// shape says nothing of what it shows.
class DrawnRegions {
public:
    void set(std::int64_t window, const QRegion& region);
    // The window is gone: nothing is known of it any more.
    void forget(std::int64_t window);
    // Nothing for a window that never told.
    std::optional<QRegion> of(std::int64_t window) const;

private:
    mutable std::mutex mutex_;
    std::map<std::int64_t, QRegion> regions_;
};

} // namespace nemi
