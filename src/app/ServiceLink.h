#pragma once

#include "service/AccountService.h"
#include "service/AgentClient.h"
#include "service/KeychainTokenStore.h"
#include "service/NemiAPI.h"

#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace nemi {

class Timers;
class TokenStore;

// The Nemi service as the program reaches it: where the token lives (the
// keychain unless another store is given), the API at its address over the
// program's one network access, the agent's WebSocket client and the account
// service, which signs in through the browser. GUI thread.
class ServiceLink {
public:
    struct Parts {
        // Where the token lives; the keychain's when none.
        TokenStore* tokens = nullptr;
        // The address the settings give, if any ("NEMI_API" comes first).
        std::optional<QString> url;
        QNetworkAccessManager& network;
        Timers& timers;
    };

    // Everything given outlives it.
    explicit ServiceLink(Parts parts);
    ServiceLink(const ServiceLink&) = delete;
    ServiceLink& operator=(const ServiceLink&) = delete;
    ~ServiceLink();

    TokenStore& tokens() { return tokens_; }
    const NemiAPI& api() const { return api_; }
    AgentClient& client() { return client_; }
    const AgentClient& client() const { return client_; }
    AccountService& account() { return account_; }

private:
    std::unique_ptr<KeychainTokenStore> keychain_;
    TokenStore& tokens_;
    NemiAPI api_;
    AgentClient client_;
    AccountService account_;
};

} // namespace nemi
