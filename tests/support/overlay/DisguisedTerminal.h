#pragma once

#include "core/Result.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace nemi::test {

class ChildProcess;

// A terminal that says it is Firefox in every way it can: a copy of xterm
// named "firefox" (so /proc/PID/exe ends in "firefox"), its windows of the
// class "Firefox" and the name "Navigator". Only what it does gives it away:
// it holds the master side of the pseudo-terminal its shell runs on. The
// copy lies in a folder of its own that goes with it, the program with it.
class DisguisedTerminal {
public:
    // Started on the display with xterm's own arguments after the disguise
    // (a geometry); the caller waits for its window.
    static Result<std::unique_ptr<DisguisedTerminal>> start(
        const std::string& displayName, const std::vector<std::string>& arguments);

    DisguisedTerminal(const DisguisedTerminal&) = delete;
    DisguisedTerminal& operator=(const DisguisedTerminal&) = delete;
    ~DisguisedTerminal();

    ChildProcess& process() const { return *process_; }

private:
    DisguisedTerminal(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<ChildProcess> process);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace nemi::test
