#pragma once

#include "service/TokenStore.h"

namespace nemi {

// The session token in the desktop's secret service (through qtkeychain),
// item "com.nemi.store.session" / "session". Never falls back to a plain-text
// file: without a secret service the user simply stays signed out.
class KeychainTokenStore final : public TokenStore {
public:
    std::optional<QString> token() const override;
    void saveToken(const QString& token) override;
    void clear() override;
};

} // namespace nemi
