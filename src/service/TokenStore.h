#pragma once

#include <QString>

#include <optional>

namespace nemi {

// Where the one session token lives. A user counts as signed in exactly when
// it holds a token. Failures are never reported: a read that fails looks like
// being signed out. A call may wait for its answer and run other events
// (never user input) meanwhile, so callers re-check their state after it.
class TokenStore {
public:
    virtual ~TokenStore() = default;

    virtual std::optional<QString> token() const = 0;
    virtual void saveToken(const QString& token) = 0;
    virtual void clear() = 0;
};

} // namespace nemi
