#pragma once

#include "core/Result.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace nemi::test {

// A real gnome-keyring serving the desktop's secret service on a test's
// private session bus, with its keyrings in a folder of its own, so that a
// program under test keeps its secrets as it does on a person's desktop,
// and never in the developer's keyring. It ends with the object.
class PrivateKeyring {
public:
    // The keyring a desktop's sign-in leaves: a login keyring made and
    // unlocked with a password (given on the daemon's standard input, as
    // the sign-in screen gives it). Ready once it serves on the bus.
    static Result<std::unique_ptr<PrivateKeyring>> startUnlocked(const QString& busAddress);

    // A keyring the bus starts on demand (the installed one, as on a
    // desktop where nothing started it at sign-in) asks its questions on
    // this display: its prompter is started with the bus's environment.
    static Result<void> promptOn(const QString& busAddress, const QString& displayName);

    ~PrivateKeyring();

private:
    PrivateKeyring() = default;

    QTemporaryDir folder_;
    QProcess daemon_; // ends before its folder goes
};

} // namespace nemi::test
