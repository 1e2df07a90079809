#include "app/LiveConversationStore.h"

#include "chat/ConversationStore.h"

namespace nemi {

std::optional<QString> LiveConversationStore::currentConversationID() const
{
    return store_.currentConversationID();
}

void LiveConversationStore::setCurrentConversationID(const std::optional<QString>& id)
{
    store_.setCurrentConversationID(id);
}

bool LiveConversationStore::isDraftChat() const
{
    return store_.isDraftChat();
}

void LiveConversationStore::setIsDraftChat(bool draft)
{
    store_.setDraftChat(draft);
}

void LiveConversationStore::newChat()
{
    store_.newChat();
}

void LiveConversationStore::clear()
{
    store_.clear();
}

void LiveConversationStore::taskStarted(
    const QString& task, const QString& prompt, const std::optional<QString>& conversation)
{
    store_.taskStarted(task, prompt, conversation);
}

void LiveConversationStore::conversationStarted(const QString& task, const QString& conversation, const QString& title)
{
    store_.conversationStarted(task, conversation, title);
}

void LiveConversationStore::agentMessage(
    const QString& task, const std::optional<QString>& text, const std::optional<QString>& delta)
{
    store_.agentMessage(task, text, delta);
}

void LiveConversationStore::taskDone(const QString& task, const std::optional<QString>& conversation)
{
    store_.taskDone(task, conversation);
}

void LiveConversationStore::deleteConversation(const QString& id, std::function<void()> done)
{
    store_.deleteConversation(id, std::move(done));
}

void LiveConversationStore::rename(const QString& id, const QString& title, std::function<void()> done)
{
    store_.rename(id, title, std::move(done));
}

} // namespace nemi
