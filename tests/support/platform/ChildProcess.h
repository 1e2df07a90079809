#pragma once

#include "core/Result.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace nemi::test {

// How long a fixture waits for a program it starts (a private X server, a
// bus, a window manager) to be ready. On a two-core machine loaded by the
// other tests and builds, Xvfb took more than 15 s to answer; one that has
// said nothing in a minute is stuck, and the test still ends well within
// CTest's time-out.
inline constexpr std::chrono::seconds startupWait{60};

// A helper program (a private X server, a private bus, a compositing
// manager) that a test starts and that ends with it. Most report that they
// are ready by writing one line to a pipe whose number they are given on
// their command line. What the program writes to its output and error is
// kept out of the test's output, but kept: a fixture that gives up on it
// tells what it said.
class ChildProcess {
public:
    // Starts the program found on PATH; "{fd}" in an argument becomes the
    // pipe's number. Without an environment it inherits the test's own.
    // Waits up to the time-out for the first line, which becomes report();
    // a failure quotes what the program said.
    static Result<std::unique_ptr<ChildProcess>> startReporting(std::vector<std::string> args,
        std::optional<std::vector<std::string>> environment = std::nullopt,
        std::chrono::milliseconds timeout = startupWait);
    // Starts a program that says nothing when it is ready; the caller waits
    // for what it does. report() is empty.
    static Result<std::unique_ptr<ChildProcess>> start(
        std::vector<std::string> args, std::optional<std::vector<std::string>> environment = std::nullopt);

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Ends the program and reaps it.
    ~ChildProcess();

    const std::string& report() const { return report_; }
    // For measures that read the program's own accounting in /proc.
    pid_t pid() const { return pid_; }
    // The end of what the program wrote to its output and error so far, for
    // a failure to quote: " It said: ..." or " It said nothing."
    std::string said() const;

private:
    ChildProcess(pid_t pid, std::string report, int output);

    pid_t pid_;
    std::string report_;
    // A file in memory that holds the program's output and error.
    int output_;
};

} // namespace nemi::test
