#include "core/protocol/ServiceFailure.h"

namespace nemi {

namespace {

// Ours, not the service's: the service never saw the token.
QString withheldTokenCode()
{
    return QStringLiteral("client.token_withheld");
}

QString noKeyringCode()
{
    return QStringLiteral("client.no_keyring");
}

QString keyringLockedCode()
{
    return QStringLiteral("client.keyring_locked");
}

} // namespace

ServiceFailure ServiceFailure::withheldToken()
{
    return {QStringLiteral("Nemi's address must start with https:// to sign in."), 401, withheldTokenCode()};
}

bool ServiceFailure::isWithheldToken() const
{
    return code == withheldTokenCode();
}

ServiceFailure ServiceFailure::noKeyring()
{
    return {QStringLiteral("This desktop has no keyring to keep your sign-in. Start GNOME Keyring or KeePassXC, "
                           "then sign in again."),
        0, noKeyringCode()};
}

ServiceFailure ServiceFailure::keyringLocked()
{
    return {QStringLiteral("Your keyring stayed locked, so Nemi couldn't keep your sign-in. Sign in again and "
                           "unlock it when it asks."),
        0, keyringLockedCode()};
}

bool ServiceFailure::isKeyringRefusal() const
{
    return code == noKeyringCode() || code == keyringLockedCode();
}

} // namespace nemi
