#pragma once

#include "service/TokenStore.h"

#include <optional>
#include <utility>

namespace nemi {

// The session token in memory, for tests. A save is kept and answered at
// once, unless the test makes the store refuse it, as a keyring does, or
// hold its answer, as a keyring does while its prompt waits for a person.
class MemoryTokenStore : public TokenStore {
public:
    std::optional<QString> token() const override { return m_token; }
    // Puts a token in place, as an earlier sign-in would have.
    void saveToken(const QString& token) { m_token = token; }
    void saveToken(const QString& token, Saved saved) override
    {
        m_token.reset();
        if (holdsSaves) {
            m_held = {token, std::move(saved)};
            return;
        }
        answer(token, saved);
    }
    void clear() override { m_token.reset(); }

    // What saves answer while set; a refused save keeps nothing.
    std::optional<TokenSave> refusal;
    // Saves wait for answerHeldSave() while set.
    bool holdsSaves = false;
    bool holdsASave() const { return m_held.has_value(); }
    void answerHeldSave()
    {
        if (auto held = std::exchange(m_held, std::nullopt)) {
            answer(held->first, held->second);
        }
    }

private:
    void answer(const QString& token, const Saved& saved)
    {
        if (!refusal) {
            m_token = token;
        }
        saved(refusal.value_or(TokenSave::kept));
    }

    std::optional<QString> m_token;
    std::optional<std::pair<QString, Saved>> m_held;
};

} // namespace nemi
