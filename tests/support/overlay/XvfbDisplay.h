#pragma once

#include "core/Result.h"

#include <QString>

#include <memory>
#include <sys/types.h>

namespace nemi::test {

// A private X server for tests that need a display. Xvfb picks a free display
// number itself (-displayfd), so parallel test processes never share one and
// the developer's own DISPLAY is never touched.
class XvfbDisplay {
public:
    static Result<std::unique_ptr<XvfbDisplay>> start(int width = 1920, int height = 1080);

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    ~XvfbDisplay();

    // ":N", for DISPLAY and XOpenDisplay.
    const QString& name() const { return name_; }

private:
    XvfbDisplay(pid_t pid, QString name);

    pid_t pid_;
    QString name_;
};

} // namespace nemi::test
