#pragma once

#include <QString>

#include <optional>

namespace nemi {

// The one error of service calls: a short sentence ready to show, the status
// of the reply it stands for (0 when no HTTP reply was judged) and the
// service's machine-readable code, when it gave one.
struct ServiceFailure {
    QString message;
    int status = 0;
    std::optional<QString> code;

    // A stored token the client held back from plain http to another
    // machine: the service answered 401 without knowing who asked, so the
    // reply says nothing about the token or the password.
    static ServiceFailure withheldToken();
    bool isWithheldToken() const;

    // A sign-in the service granted whose token this machine could not keep:
    // no keyring answers on the desktop's session bus, or the keyring stayed
    // locked. The message says which and what to do.
    static ServiceFailure noKeyring();
    static ServiceFailure keyringLocked();
    bool isKeyringRefusal() const;

    bool operator==(const ServiceFailure&) const = default;
};

} // namespace nemi
