#pragma once

#include "service/TokenStore.h"

#include <chrono>

namespace nemi {

// The session token in the desktop's secret service (through qtkeychain),
// item "com.nemi.store.session" / "session". Never falls back to a plain-text
// file: without a secret service the user simply stays signed out, and a
// save says so. A save that fails tells a desktop with no secret service on
// its session bus from a keyring that would not take the token.
class KeychainTokenStore final : public TokenStore {
public:
    // How long a save waits for the keyring, its prompt to a person
    // (a new keyring's password, an unlock) included. A keyring that
    // answers later may still keep the token, which the next read finds.
    static constexpr std::chrono::minutes saveTimeout{2};

    std::optional<QString> token() const override;
    void saveToken(const QString& token, Saved saved) override;
    void clear() override;
};

} // namespace nemi
