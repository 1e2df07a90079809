#include "app/ServiceLink.h"

namespace nemi {

ServiceLink::ServiceLink(Parts parts)
    : keychain_(parts.tokens ? nullptr : std::make_unique<KeychainTokenStore>())
    , tokens_(parts.tokens ? *parts.tokens : *keychain_)
    , api_{NemiAPI::configuredURL(parts.url), NemiAPI::clientTag(), &tokens_, &parts.network}
    , client_(api_, parts.timers)
    , account_(api_, &AccountService::openWithXdgOpen)
{
}

ServiceLink::~ServiceLink() = default;

} // namespace nemi
