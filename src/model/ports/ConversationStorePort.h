#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace nemi {

// The user's chats as the service keeps them, as the model uses them. Main
// thread only.
class ConversationStorePort {
public:
    virtual ~ConversationStorePort() = default;

    // The chat open in the chat views; none while no chat is open.
    virtual std::optional<QString> currentConversationID() const = 0;
    virtual void setCurrentConversationID(const std::optional<QString>& id) = 0;
    // The open chat is new and not yet known to the service.
    virtual bool isDraftChat() const = 0;
    virtual void setIsDraftChat(bool draft) = 0;

    // No chat open, a new draft chat.
    virtual void newChat() = 0;
    // Signed out: no chats, nothing fetched, and no late replies applied.
    virtual void clear() = 0;
    // The prompt of a task just started: in a known chat it is the user's
    // message there at once and that chat opens; with none it waits until
    // the service names the chat it opened for the task.
    virtual void taskStarted(const QString& task, const QString& prompt, const std::optional<QString>& conversation) = 0;
    // The session's news of a task's chat.
    virtual void conversationStarted(const QString& task, const QString& conversation, const QString& title) = 0;
    virtual void agentMessage(const QString& task, const std::optional<QString>& text, const std::optional<QString>& delta) = 0;
    virtual void taskDone(const QString& task, const std::optional<QString>& conversation) = 0;

    // Deletes the chat on the service and, when that worked, from the store;
    // a failure is the store's to report. `done` runs once either way.
    virtual void deleteConversation(const QString& id, std::function<void()> done) = 0;
    // Renames the chat the same way.
    virtual void rename(const QString& id, const QString& title, std::function<void()> done) = 0;
};

} // namespace nemi
