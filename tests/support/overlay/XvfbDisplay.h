#pragma once

#include "core/Result.h"
#include "support/platform/ChildProcess.h"

#include <QString>

#include <memory>

namespace nemi::test {

// A private X server for tests that need a display. Xvfb picks a free display
// number itself (-displayfd), so parallel test processes never share one and
// the developer's own DISPLAY is never touched.
class XvfbDisplay {
public:
    // Names the display (":N") the server must take instead, for a test of
    // what a fixture does when its server cannot start: it gives one that is
    // taken.
    static constexpr const char* askedDisplayVariable = "NEMI_TEST_XVFB_DISPLAY";

    static Result<std::unique_ptr<XvfbDisplay>> start(int width = 1920, int height = 1080);

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", for DISPLAY and XOpenDisplay.
    const QString& name() const { return name_; }
    // The server's process, for measures of its own work.
    pid_t pid() const { return server_->pid(); }

private:
    explicit XvfbDisplay(std::unique_ptr<ChildProcess> server);

    std::unique_ptr<ChildProcess> server_;
    QString name_;
};

} // namespace nemi::test
