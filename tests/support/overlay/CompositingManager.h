#pragma once

#include "core/Result.h"
#include "support/platform/ChildProcess.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace nemi::test {

// A real compositing manager (xcompmgr unless told another) on a test's
// private X server, which the test starts and stops as a person's desktop
// might.
// Polls the condition until it holds (true) or the time has passed (false),
// for what another program does on the server.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds within = std::chrono::seconds(10));

// The test's environment with $DISPLAY naming the display, for the programs
// a test starts on it.
std::vector<std::string> withDisplay(Display* display);

// Whether a program given the display's name connects to this test's server
// (in sandboxes sharing abstract sockets it may reach another one): a
// property set on the root here must read back there.
bool nameReachesServer(Display* display);

class CompositingManager {
public:
    // Returns once the manager owns the screen's compositing selection
    // (waiting up to startupWait). command: the program and its arguments,
    // the display given through $DISPLAY; xcompmgr when empty.
    static Result<std::unique_ptr<CompositingManager>> start(
        Display* display, std::vector<std::string> command = {});

    // Ends the process and returns once the selection has no owner.
    void stop();

private:
    CompositingManager(Display* display, std::unique_ptr<ChildProcess> process);

    Display* display_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace nemi::test
