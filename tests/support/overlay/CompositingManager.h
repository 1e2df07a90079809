#pragma once

#include "core/Result.h"

#include <QString>

#include <memory>
#include <sys/types.h>

typedef struct _XDisplay Display;

namespace nemi::test {

// A real compositing manager (xcompmgr) on a test's private X server, which
// the test starts and stops as a person's desktop might.
class CompositingManager {
public:
    // Returns once the manager owns the screen's compositing selection.
    static Result<std::unique_ptr<CompositingManager>> start(Display* display);

    CompositingManager(const CompositingManager&) = delete;
    CompositingManager& operator=(const CompositingManager&) = delete;
    // Stops it, as stop() does.
    ~CompositingManager();

    // Ends the process and returns once the selection has no owner.
    void stop();

private:
    CompositingManager(Display* display, pid_t pid);

    Display* display_;
    pid_t pid_;
};

} // namespace nemi::test
