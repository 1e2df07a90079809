#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace nemi {

// How saving the session token ended.
enum class TokenSave {
    kept,
    // No secret service answers on this desktop's session bus.
    noKeyring,
    // The keyring was there but did not take the token: it stayed locked
    // (its prompt was dismissed) or refused.
    keyringLocked,
};

// Where the one session token lives. A user counts as signed in exactly when
// it holds a token. A read that fails looks like being signed out; a save
// says whether the token was kept. A read or a clear may wait for its answer
// and run other events (never user input) meanwhile, so callers re-check
// their state after it.
class TokenStore {
public:
    using Saved = std::function<void(TokenSave)>;

    virtual ~TokenStore() = default;

    virtual std::optional<QString> token() const = 0;
    // Replaces the stored token; a save that fails leaves none. `saved` runs
    // once, on the GUI thread: at once for a store in memory, or when the
    // keyring answers, which may wait for its own prompt to a person.
    virtual void saveToken(const QString& token, Saved saved) = 0;
    virtual void clear() = 0;
};

} // namespace nemi
