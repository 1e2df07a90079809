#include "chat/ConversationStore.h"

#include <QPointer>
#include <QScopeGuard>
#include <QUuid>

#include <algorithm>

namespace nemi {

ConversationStore::ConversationStore(NemiAPI api, Clock now, QObject* parent)
    : QObject(parent)
    , m_api(std::move(api))
    , m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

std::vector<ChatMessage> ConversationStore::currentMessages() const
{
    return currentMessageList();
}

const std::vector<ChatMessage>& ConversationStore::currentMessageList() const
{
    static const std::vector<ChatMessage> none;
    if (!m_current) {
        return none;
    }
    const auto found = m_messages.find(*m_current);
    return found == m_messages.end() ? none : found->second;
}

void ConversationStore::setCurrentConversationID(const std::optional<QString>& id)
{
    m_current = id;
    Q_EMIT changed();
}

void ConversationStore::setDraftChat(bool draft)
{
    m_draft = draft;
    Q_EMIT changed();
}

void ConversationStore::setError(const std::optional<QString>& error)
{
    m_error = error;
    Q_EMIT changed();
}

void ConversationStore::setActionNotice(const std::optional<QString>& notice)
{
    m_actionNotice = notice;
    Q_EMIT changed();
    Q_EMIT actionNoticeChanged();
}

void ConversationStore::newChat()
{
    m_current.reset();
    m_draft = true;
    m_error.reset();
    Q_EMIT changed();
}

void ConversationStore::taskStarted(const QString& task, const QString& prompt, const std::optional<QString>& conversation)
{
    m_pendingPrompts[task] = prompt;
    if (conversation) {
        m_draft = false;
        m_taskToConversation[task] = *conversation;
        m_current = conversation;
        appendUser(prompt, *conversation);
    }
    Q_EMIT changed();
}

void ConversationStore::conversationStarted(const QString& task, const QString& conversation, const QString& title)
{
    m_taskToConversation[task] = conversation;
    m_current = conversation;
    m_draft = false;
    m_messages.try_emplace(conversation);
    const auto prompt = m_pendingPrompts.find(task);
    if (prompt != m_pendingPrompts.end()) {
        appendUser(prompt->second, conversation);
    }
    upsert(ConversationSummary{
        .id = conversation,
        .title = title.isEmpty() ? QStringLiteral("New chat") : title,
        .updatedAt = m_now(),
        .preview = prompt != m_pendingPrompts.end() ? prompt->second : QString(),
        .kind = std::nullopt,
    });
    Q_EMIT changed();
}

void ConversationStore::agentMessage(const QString& task, const std::optional<QString>& text, const std::optional<QString>& delta)
{
    const auto bound = m_taskToConversation.find(task);
    const std::optional<QString> chat = bound != m_taskToConversation.end() ? std::optional(bound->second) : m_current;
    if (!chat) {
        return;
    }
    const auto known = m_streaming.find(task);
    Streaming& streaming = known != m_streaming.end() ? known->second
                                                      : m_streaming.emplace(task, Streaming{streamingID(task), {}}).first->second;
    const QString id = streaming.messageID;

    std::vector<ChatMessage>& messages = m_messages[*chat];
    const auto message = std::ranges::find(messages, id, &ChatMessage::id);
    if (text) {
        streaming.text.assign(*text);
    } else {
        // The message may have been laid anew from the service meanwhile.
        const QString& before = message != messages.end() ? message->text : QString();
        if (before.constData() != streaming.text.text().constData() || before.size() != streaming.text.text().size()) {
            streaming.text.assign(before);
        }
        streaming.text.append(delta.value_or(QString()));
    }
    const QString& newText = streaming.text.text();
    touch(*chat, newText);
    if (message != messages.end()) {
        message->text = newText;
        message->isStreaming = !text;
        Q_EMIT messageChanged(*chat, id);
        return;
    }
    messages.push_back(ChatMessage{id, QStringLiteral("assistant"), newText, m_now(), {}, !text});
    Q_EMIT changed();
}

void ConversationStore::taskDone(const QString& task, const std::optional<QString>& conversation)
{
    const auto bound = m_taskToConversation.find(task);
    const std::optional<QString> chat = conversation ? conversation
        : bound != m_taskToConversation.end()       ? std::optional(bound->second)
                                                    : std::nullopt;
    const auto streaming = m_streaming.find(task);
    if (chat && streaming != m_streaming.end()) {
        const auto list = m_messages.find(*chat);
        if (list != m_messages.end()) {
            const auto message = std::ranges::find(list->second, streaming->second.messageID, &ChatMessage::id);
            if (message != list->second.end()) {
                message->isStreaming = false;
            }
        }
    }
    m_pendingPrompts.erase(task);
    m_streaming.erase(task);
    m_taskToConversation.erase(task);
    Q_EMIT changed();
    QMetaObject::invokeMethod(this, [this] { refreshList(); }, Qt::QueuedConnection);
}

QString ConversationStore::loadFailure(const NemiAPI::Failure& failure) const
{
    return failure.status == 401 || failure.status == 403 ? signInAgainText() : unreachableText();
}

void ConversationStore::clear()
{
    ++m_listGeneration;
    ++m_accountGeneration;
    m_conversations.clear();
    m_messages.clear();
    m_current.reset();
    m_draft = false;
    m_loadingList = false;
    m_loadingConversation = false;
    m_error.reset();
    m_actionNotice.reset();
    m_taskToConversation.clear();
    m_pendingPrompts.clear();
    m_streaming.clear();
    Q_EMIT changed();
}

void ConversationStore::refreshList()
{
    m_loadingList = true;
    const quint64 generation = ++m_listGeneration;
    Q_EMIT changed();
    m_api.conversations([store = QPointer(this), generation](Result<ConversationList, NemiAPI::Failure> reply) {
        // A newer request's reply, or the sign-out, came first.
        if (!store || store->m_listGeneration != generation) {
            return;
        }
        if (reply) {
            store->m_conversations = std::move(reply->conversations);
            store->sortList();
            if (!store->m_current && !store->m_draft && !store->m_conversations.empty()) {
                store->m_current = store->m_conversations.front().id;
            }
            store->m_error.reset();
        } else {
            store->m_error = store->loadFailure(reply.error());
        }
        store->m_loadingList = false;
        Q_EMIT store->changed();
    });
}

std::vector<ChatMessage> ConversationStore::streamingKept(
    const QString& conversation, const std::vector<ChatMessage>& loaded) const
{
    // The answer of a task still running is not on the service yet: it
    // stays after the loaded messages until the service has its text.
    std::vector<ChatMessage> kept;
    const auto cached = m_messages.find(conversation);
    if (cached == m_messages.end()) {
        return kept;
    }
    for (const auto& [task, streaming] : m_streaming) {
        const auto message = std::ranges::find(cached->second, streaming.messageID, &ChatMessage::id);
        if (message == cached->second.end()) {
            continue;
        }
        const bool onService = std::ranges::any_of(loaded, [&](const ChatMessage& each) {
            return each.id == message->id || (each.role == message->role && each.text == message->text);
        });
        if (!onService) {
            kept.push_back(*message);
        }
    }
    return kept;
}

void ConversationStore::load(const QString& id)
{
    m_current = id;
    m_draft = false;
    m_loadingConversation = true;
    Q_EMIT changed();
    m_api.conversation(id, std::nullopt,
        [store = QPointer(this), id, account = m_accountGeneration](Result<ConversationDetail, NemiAPI::Failure> reply) {
        if (!store || store->m_accountGeneration != account) {
            return;
        }
        if (reply) {
            std::vector<ChatMessage> messages;
            for (const ConversationMessageDTO& each : reply->messages) {
                messages.push_back(ChatMessage{
                    each.id, each.role, each.text, each.createdAt, each.tools.value_or(std::vector<QString>()), false});
            }
            for (ChatMessage& running : store->streamingKept(id, messages)) {
                messages.push_back(std::move(running));
            }
            store->m_messages[id] = std::move(messages);
            store->upsert(ConversationSummary{
                .id = reply->id,
                .title = reply->title,
                .updatedAt = reply->updatedAt,
                .preview = reply->messages.empty() ? QString() : reply->messages.back().text,
                .kind = std::nullopt,
            });
            store->m_error.reset();
        } else {
            store->m_error = store->loadFailure(reply.error());
        }
        store->m_loadingConversation = false;
        Q_EMIT store->changed();
    });
}

NemiAPI::Completion<Empty> ConversationStore::actionReply(
    QString failedText, std::function<void()> done, std::function<void(ConversationStore&)> apply)
{
    return [store = QPointer(this), failedText, done, apply](Result<Empty, NemiAPI::Failure> reply) {
        // The caller's busy state ends with the request, whether the store is still here or not.
        const auto finished = qScopeGuard([&done] {
            if (done) {
                done();
            }
        });
        if (!store) {
            return;
        }
        if (!reply) {
            store->setActionNotice(failedText);
            return;
        }
        apply(*store);
        Q_EMIT store->changed();
    };
}

void ConversationStore::deleteConversation(const QString& id, std::function<void()> done)
{
    m_api.deleteConversation(id, actionReply(deleteFailedText(), std::move(done), [id](ConversationStore& store) {
        std::erase_if(store.m_conversations, [&](const ConversationSummary& each) { return each.id == id; });
        store.m_messages.erase(id);
        if (store.m_current == id) {
            store.m_current = store.m_conversations.empty() ? std::nullopt
                                                            : std::optional(store.m_conversations.front().id);
        }
    }));
}

void ConversationStore::rename(const QString& id, const QString& title, std::function<void()> done)
{
    m_api.renameConversation(id, title, actionReply(renameFailedText(), std::move(done), [id, title](ConversationStore& store) {
        const auto summary = std::ranges::find(store.m_conversations, id, &ConversationSummary::id);
        if (summary != store.m_conversations.end()) {
            summary->title = title;
        }
    }));
}

void ConversationStore::upsert(const ConversationSummary& summary)
{
    const auto found = std::ranges::find(m_conversations, summary.id, &ConversationSummary::id);
    if (found != m_conversations.end()) {
        *found = summary;
    } else {
        m_conversations.push_back(summary);
    }
    sortList();
}

void ConversationStore::appendUser(const QString& text, const QString& conversation)
{
    std::vector<ChatMessage>& messages = m_messages[conversation];
    const QDateTime now = m_now();
    const bool repeated = std::ranges::any_of(messages, [&](const ChatMessage& each) {
        return each.role == QLatin1String("user") && each.text == text && each.createdAt.msecsTo(now) < duplicateWindowMs;
    });
    if (repeated) {
        return;
    }
    messages.push_back(ChatMessage{QStringLiteral("local-user-") + QUuid::createUuid().toString(QUuid::WithoutBraces),
        QStringLiteral("user"), text, now, {}, false});
    touch(conversation, text);
}

void ConversationStore::touch(const QString& conversation, const QString& preview)
{
    const auto found = std::ranges::find(m_conversations, conversation, &ConversationSummary::id);
    if (found == m_conversations.end()) {
        return;
    }
    found->preview = preview;
    found->updatedAt = m_now();
    sortList();
}

void ConversationStore::sortList()
{
    std::ranges::stable_sort(m_conversations, std::greater<>(), &ConversationSummary::updatedAt);
}

} // namespace nemi
