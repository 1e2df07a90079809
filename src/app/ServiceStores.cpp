#include "app/ServiceStores.h"

namespace nemi {

ServiceStores::ServiceStores(const Parts& parts)
    : studio_(parts.api, parts.cats, parts.clips, parts.timers)
    , conversations_(parts.api)
{
}

ServiceStores::~ServiceStores() = default;

} // namespace nemi
