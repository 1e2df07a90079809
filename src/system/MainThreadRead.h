#pragma once

#include "system/LockedBox.h"

#include <QDeadlineTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace nemi {

// A read of this program's windows on the application's thread, asked at
// once and waited for later, so the caller reads the rest of the desktop
// meanwhile. The wait ends at most `wait` seconds after the asking. On that
// thread itself the work runs at once. Never a blocking queued call: that
// deadlocks once the GUI thread waits for the caller.
class MainThreadRead {
public:
    MainThreadRead(std::function<std::set<std::int64_t>()> work, double wait);

    // None when the application's thread did not answer in time: the work
    // still runs later, and its value is dropped.
    std::optional<std::set<std::int64_t>> value() const;

private:
    // Shared with the posted work, which may outlive this read.
    std::shared_ptr<LockedBox<std::set<std::int64_t>>> box_;
    QDeadlineTimer deadline_;
    std::optional<std::set<std::int64_t>> ranHere_;
};

} // namespace nemi
