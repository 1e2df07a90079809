#pragma once

#include "model/ports/ConversationStorePort.h"

namespace nemi {

class ConversationStore;

// The chat store as the model uses it. The store outlives this object.
class LiveConversationStore final : public ConversationStorePort {
public:
    explicit LiveConversationStore(ConversationStore& store) : store_(store) {}

    std::optional<QString> currentConversationID() const override;
    void setCurrentConversationID(const std::optional<QString>& id) override;
    bool isDraftChat() const override;
    void setIsDraftChat(bool draft) override;
    void newChat() override;
    void clear() override;
    void taskStarted(const QString& task, const QString& prompt, const std::optional<QString>& conversation) override;
    void conversationStarted(const QString& task, const QString& conversation, const QString& title) override;
    void agentMessage(const QString& task, const std::optional<QString>& text, const std::optional<QString>& delta) override;
    void taskDone(const QString& task, const std::optional<QString>& conversation) override;
    void deleteConversation(const QString& id, std::function<void()> done) override;
    void rename(const QString& id, const QString& title, std::function<void()> done) override;

private:
    ConversationStore& store_;
};

} // namespace nemi
