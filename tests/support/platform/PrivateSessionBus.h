#pragma once

#include "core/Result.h"
#include "support/platform/ChildProcess.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace nemi::test {

// A D-Bus session bus of the test's own, so a test never talks to the
// developer's desktop. What it starts on demand runs with a home, a runtime
// folder and in-memory desktop settings of its own, and sees only the given
// display.
class PrivateSessionBus {
public:
    enum class Services {
        none, // nothing can be started on demand
        installed, // the session services installed here, the AT-SPI bus among them
    };

    static Result<std::unique_ptr<PrivateSessionBus>> start(Services services, const QString& displayName);

    // Ends the bus; what it started ends with it.
    ~PrivateSessionBus();

    // For QDBusConnection::connectToBus.
    QString address() const { return address_; }

    // Whether the address is that of a private bus of this process that is
    // still running.
    static bool isRunning(const QString& address);

private:
    PrivateSessionBus(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<ChildProcess> daemon);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<ChildProcess> daemon_; // ends before its folder goes
    QString address_;
};

} // namespace nemi::test
