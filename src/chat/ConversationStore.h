#pragma once

#include "core/chat/ChatMessage.h"
#include "core/chat/GrowingText.h"
#include "core/protocol/Conversation.h"
#include "service/NemiAPI.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace nemi {

// The user's chats as the service keeps them: the list (newest first), the
// messages of every chat opened so far, the open chat, whether it is a new
// one the service does not know yet, the loading flags, one error text for
// loading and one notice for failed deletes and renames. The prompt and the
// streamed answer of a running task land in its chat. Nothing is kept on
// disk and nothing polls. GUI thread only. A piece of a streamed answer, or
// its end, changes one message in place: that emits messageChanged() naming
// it (the chat's preview and time follow it); every other change emits
// changed().
class ConversationStore final : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Two user messages of the same text closer than this are one.
    static constexpr qint64 duplicateWindowMs = 3000;

    static QString signInAgainText() { return QStringLiteral("Sign in again to see your chats."); }
    static QString unreachableText() { return QStringLiteral("Can't reach Nemi right now. Try again in a moment?"); }
    static QString deleteFailedText() { return QStringLiteral("Couldn't delete that chat. Try again in a moment?"); }
    static QString renameFailedText() { return QStringLiteral("Couldn't rename that chat. Try again in a moment?"); }
    static QString streamingID(const QString& task) { return QStringLiteral("stream-") + task; }

    explicit ConversationStore(NemiAPI api, Clock now = {}, QObject* parent = nullptr);

    const std::vector<ConversationSummary>& conversations() const { return m_conversations; }
    const std::map<QString, std::vector<ChatMessage>>& messagesByConversation() const { return m_messages; }
    const std::optional<QString>& currentConversationID() const { return m_current; }
    bool loadingList() const { return m_loadingList; }
    bool loadingConversation() const { return m_loadingConversation; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& actionNotice() const { return m_actionNotice; }
    bool isDraftChat() const { return m_draft; }
    // The open chat's messages; empty with no open chat or none cached.
    std::vector<ChatMessage> currentMessages() const;
    // The same without a copy, valid until the store next changes.
    const std::vector<ChatMessage>& currentMessageList() const;

    // The views may write these too (a retry clears the error first).
    void setCurrentConversationID(const std::optional<QString>& id);
    void setDraftChat(bool draft);
    void setError(const std::optional<QString>& error);
    void setActionNotice(const std::optional<QString>& notice);

    void newChat();
    // The prompt (trimmed by the caller) of a task just started, in a known
    // chat or, with none, a new one the service will name.
    void taskStarted(const QString& task, const QString& prompt, const std::optional<QString>& conversation);
    void conversationStarted(const QString& task, const QString& conversation, const QString& title);
    // A piece (delta) or the whole (text) of the task's answer.
    void agentMessage(const QString& task, const std::optional<QString>& text, const std::optional<QString>& delta);
    void taskDone(const QString& task, const std::optional<QString>& conversation);

    // The signed-out state: the list, every fetched chat, the open chat, the
    // error and the tasks' bindings go, and replies to requests sent before
    // are dropped when they come.
    void clear();

    // Service calls; each applies its answer when it comes. `done` runs once
    // after a delete or rename was answered, either way. Only the newest
    // list request's reply is applied.
    void refreshList();
    void load(const QString& id);
    void deleteConversation(const QString& id, std::function<void()> done = {});
    void rename(const QString& id, const QString& title, std::function<void()> done = {});

Q_SIGNALS:
    void changed();
    // One message's text or streaming flag changed, and nothing else but its
    // chat's preview and time.
    void messageChanged(const QString& conversation, const QString& messageID);
    void actionNoticeChanged();

private:
    // The reply to a rename or a delete: a failure shows failedText, a
    // success applies the change; done runs either way.
    NemiAPI::Completion<Empty> actionReply(
        QString failedText, std::function<void()> done, std::function<void(ConversationStore&)> apply);
    void upsert(const ConversationSummary& summary);
    void appendUser(const QString& text, const QString& conversation);
    void touch(const QString& conversation, const QString& preview);
    void sortList();
    QString loadFailure(const NemiAPI::Failure& failure) const;
    std::vector<ChatMessage> streamingKept(const QString& conversation, const std::vector<ChatMessage>& loaded) const;

    NemiAPI m_api;
    Clock m_now;
    std::vector<ConversationSummary> m_conversations;
    std::map<QString, std::vector<ChatMessage>> m_messages;
    std::optional<QString> m_current;
    bool m_loadingList = false;
    bool m_loadingConversation = false;
    std::optional<QString> m_error;
    std::optional<QString> m_actionNotice;
    bool m_draft = false;

    std::map<QString, QString> m_taskToConversation;
    std::map<QString, QString> m_pendingPrompts;
    // The answer each running task streams in, by task.
    struct Streaming {
        QString messageID;
        GrowingText text;
    };
    std::map<QString, Streaming> m_streaming;
    // Counts list requests, and clear() counts as one; a reply applies only
    // to the count it was sent at.
    quint64 m_listGeneration = 0;
    // Counts clear()s; a chat's messages apply only to the account they were
    // asked for.
    quint64 m_accountGeneration = 0;
};

} // namespace nemi
