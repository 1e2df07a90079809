#pragma once

#include "app/LiveCatStudio.h"
#include "app/LiveConversationStore.h"
#include "cats/CatStudio.h"
#include "chat/ConversationStore.h"

namespace nemi {

class CatStore;
class ClipPackLoader;
class Timers;

// What the service keeps for the account, as the program mirrors it: the
// chats and the cat studio's jobs and catalog, each with the model's port
// onto it. Made after the link to the service; GUI thread.
class ServiceStores {
public:
    struct Parts {
        const NemiAPI& api;
        // Where the studio installs the cats it makes.
        CatStore& cats;
        const ClipPackLoader& clips;
        Timers& timers;
    };

    // Everything given outlives it.
    explicit ServiceStores(const Parts& parts);
    ServiceStores(const ServiceStores&) = delete;
    ServiceStores& operator=(const ServiceStores&) = delete;
    ~ServiceStores();

    ConversationStore& conversations() { return conversations_; }
    ConversationStorePort& conversationsPort() { return conversationsPort_; }
    CatStudioPort& studioPort() { return studioPort_; }

private:
    CatStudio studio_;
    LiveCatStudio studioPort_{studio_};
    ConversationStore conversations_;
    LiveConversationStore conversationsPort_{conversations_};
};

} // namespace nemi
