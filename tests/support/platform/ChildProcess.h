#pragma once

#include "core/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace nemi::test {

// A helper program (a private X server, a private bus) that a test starts and
// that ends with it. It reports that it is ready by writing one line to a
// pipe whose number it is given on its command line.
class ChildProcess {
public:
    // Starts the program found on PATH; "{fd}" in an argument becomes the
    // pipe's number. Without an environment it inherits the test's own.
    // Waits up to the time-out for the first line, which becomes report().
    static Result<std::unique_ptr<ChildProcess>> startReporting(
        std::vector<std::string> args, std::optional<std::vector<std::string>> environment = std::nullopt,
        int timeoutMs = 15000);

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Ends the program and reaps it.
    ~ChildProcess();

    const std::string& report() const { return report_; }

private:
    ChildProcess(pid_t pid, std::string report);

    pid_t pid_;
    std::string report_;
};

} // namespace nemi::test
