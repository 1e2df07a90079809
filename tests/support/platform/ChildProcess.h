#pragma once

#include "core/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace nemi::test {

// A helper program (a private X server, a private bus, a compositing
// manager) that a test starts and that ends with it. Most report that they
// are ready by writing one line to a pipe whose number they are given on
// their command line.
class ChildProcess {
public:
    // Starts the program found on PATH; "{fd}" in an argument becomes the
    // pipe's number. Without an environment it inherits the test's own.
    // Waits up to the time-out for the first line, which becomes report().
    static Result<std::unique_ptr<ChildProcess>> startReporting(
        std::vector<std::string> args, std::optional<std::vector<std::string>> environment = std::nullopt,
        int timeoutMs = 15000);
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

private:
    ChildProcess(pid_t pid, std::string report);

    pid_t pid_;
    std::string report_;
};

} // namespace nemi::test
