#pragma once

#include "core/Result.h"
#include "support/platform/ChildProcess.h"

#include <memory>

typedef struct _XDisplay Display;

namespace nemi::test {

// A real compositing manager (xcompmgr) on a test's private X server, which
// the test starts and stops as a person's desktop might.
class CompositingManager {
public:
    // Returns once the manager owns the screen's compositing selection.
    static Result<std::unique_ptr<CompositingManager>> start(Display* display);

    // Ends the process and returns once the selection has no owner.
    void stop();

private:
    CompositingManager(Display* display, std::unique_ptr<ChildProcess> process);

    Display* display_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace nemi::test
