#pragma once

#include "core/Result.h"
#include "support/platform/ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace nemi::test {

// A real window manager (openbox, xfwm4) on a test's private X server.
class WindowManager {
public:
    // Returns once the manager owns the screen's WM_S<n> selection, which it
    // takes when it has made the screen its own. command: the program and
    // its arguments, the display given through $DISPLAY.
    static Result<std::unique_ptr<WindowManager>> start(Display* display, std::vector<std::string> command);

    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Ends the process and returns once the selection has no owner.
    ~WindowManager();

private:
    WindowManager(Display* display, std::unique_ptr<ChildProcess> process);

    Display* display_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace nemi::test
