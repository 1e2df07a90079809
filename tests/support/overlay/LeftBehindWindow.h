#pragma once

#include "core/Result.h"
#include "core/system/GlobalSpace.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

namespace nemi::test {

// A window on the display whose process has ended, as a program that forks
// and quits leaves one: the accessibility fixture (its path, which the test
// program is given) shows it and ends, its child holding the window. The
// ended process is collected before this is handed over, so no process
// holds the id the window gives (its _NET_WM_PID, and the server's word on
// who made it); the child is ended with this.
class LeftBehindWindow {
public:
    static constexpr GlobalRect bounds{600, 400, 300, 200};

    static Result<std::unique_ptr<LeftBehindWindow>> show(const std::string& fixture, const QString& displayName);

    LeftBehindWindow(const LeftBehindWindow&) = delete;
    LeftBehindWindow& operator=(const LeftBehindWindow&) = delete;
    ~LeftBehindWindow();

    std::int32_t endedPID() const { return ended_; }

private:
    LeftBehindWindow(std::int32_t ended, pid_t holder);

    std::int32_t ended_;
    pid_t holder_;
};

} // namespace nemi::test
