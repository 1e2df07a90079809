#pragma once

#include "service/TokenStore.h"

namespace nemi {

// The session token in memory, for tests.
class MemoryTokenStore final : public TokenStore {
public:
    std::optional<QString> token() const override { return m_token; }
    void saveToken(const QString& token) override { m_token = token; }
    void clear() override { m_token.reset(); }

private:
    std::optional<QString> m_token;
};

} // namespace nemi
