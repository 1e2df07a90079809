#pragma once

#include "model/ports/CatStudioPort.h"
#include "model/ports/ConversationStorePort.h"

#include <map>

namespace nemi {

// Stand in for the cat studio and the chat store until they are built: no
// catalog, no chats, and nothing sent to the service.
class StandInCatStudio final : public CatStudioPort {
public:
    std::optional<Catalog> catalog() const override { return std::nullopt; }
    void sync() override {}
    void jobChanged(const QString&) override {}
    void catReady(const QString&) override {}
};

class StandInConversationStore final : public ConversationStorePort {
public:
    std::optional<QString> currentConversationID() const override { return current_; }
    void setCurrentConversationID(const std::optional<QString>& id) override { current_ = id; }
    bool isDraftChat() const override { return draft_; }
    void setIsDraftChat(bool draft) override { draft_ = draft; }
    std::map<QString, QString>& pendingPrompts() override { return prompts_; }
    std::map<QString, QString>& taskToConversation() override { return tasks_; }
    void newChat() override
    {
        current_.reset();
        draft_ = true;
    }
    void appendUser(const QString&, const QString&) override {}
    void deleteConversation(const QString&, std::function<void()> done) override { done(); }
    void rename(const QString&, const QString&, std::function<void()> done) override { done(); }

private:
    std::optional<QString> current_;
    bool draft_ = false;
    std::map<QString, QString> prompts_;
    std::map<QString, QString> tasks_;
};

} // namespace nemi
