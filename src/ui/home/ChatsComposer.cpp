#include "ui/home/ChatsComposer.h"

#include "chat/ConversationStore.h"
#include "core/chat/ChatsPane.h"
#include "core/chat/HomeComposer.h"
#include "model/AppModel.h"
#include "platform/Announcer.h"
#include "ui/design/NemiHaptics.h"

#include <memory>

namespace nemi {

ChatsComposer::ChatsComposer(Parts parts, QObject* parent)
    : QObject(parent)
    , p_(parts)
    , prompt_(p_.model.drafts().text(p_.conversations.currentConversationID()))
{
}

void ChatsComposer::setPrompt(const QString& text)
{
    if (text == prompt_) {
        return;
    }
    prompt_ = text;
    p_.model.drafts().set(prompt_, p_.conversations.currentConversationID());
    Q_EMIT changed();
}

void ChatsComposer::replacePrompt(const QString& text)
{
    setPrompt(text);
    Q_EMIT promptReplaced();
}

void ChatsComposer::send()
{
    const QString text = prompt_.trimmed();
    if (!HomeComposer::canSend(p_.model.signedIn(), p_.model.agentBusy(), text)) {
        return;
    }
    p_.haptics.fire(NemiHapticKind::send);
    p_.conversations.setError(std::nullopt);
    const bool chatWasOpen = p_.conversations.currentConversationID().has_value();
    if (!p_.model.ask(text, p_.conversations.currentConversationID())) {
        fail();
        return;
    }
    lastAsked_ = text;
    sendFailed_ = false;
    startedFromDraft_ = !chatWasOpen;
    replacePrompt(QString());
    Q_EMIT changed();
}

void ChatsComposer::fail()
{
    if (sendFailed_) {
        return;
    }
    sendFailed_ = true;
    p_.haptics.fire(NemiHapticKind::failure);
    p_.announcer.announce(ChatsPane::unreachableText());
    Q_EMIT changed();
}

void ChatsComposer::retrySend()
{
    if (prompt_.isEmpty() && lastAsked_) {
        replacePrompt(*lastAsked_);
    }
    sendFailed_ = false;
    Q_EMIT changed();
    send();
}

void ChatsComposer::retry()
{
    p_.conversations.setError(std::nullopt);
    noticeDismissed_ = false;
    Q_EMIT changed();
    // The open chat is fetched once the list has come, whichever it names then.
    ConversationStore& store = p_.conversations;
    auto listed = std::make_shared<QMetaObject::Connection>();
    *listed = connect(&store, &ConversationStore::changed, &store, [&store, listed] {
        if (store.loadingList()) {
            return;
        }
        QObject::disconnect(*listed);
        if (const std::optional<QString> open = store.currentConversationID()) {
            store.load(*open);
        }
    });
    store.refreshList();
}

void ChatsComposer::stop()
{
    p_.model.stopAsking();
}

void ChatsComposer::runFailed()
{
    startedFromDraft_ = false;
    if (prompt_.isEmpty() && lastAsked_) {
        replacePrompt(*lastAsked_);
    }
    fail();
    Q_EMIT changed();
}

void ChatsComposer::dismissSendNotice()
{
    sendFailed_ = false;
    Q_EMIT changed();
}

void ChatsComposer::dismissLoadNotice()
{
    noticeDismissed_ = true;
    Q_EMIT changed();
}

void ChatsComposer::errorChanged()
{
    noticeDismissed_ = false;
    Q_EMIT changed();
}

void ChatsComposer::chatSwitched(const std::optional<QString>& from, const std::optional<QString>& to)
{
    noticeDismissed_ = false;
    sendFailed_ = false;
    if (!from && to && startedFromDraft_) {
        // The service has just named the chat asked in: what was typed
        // meanwhile is that chat's draft now.
        p_.model.drafts().set(prompt_, to);
        p_.model.drafts().set(QString(), std::nullopt);
    } else {
        prompt_ = p_.model.drafts().text(to);
        Q_EMIT promptReplaced();
    }
    startedFromDraft_ = false;
    Q_EMIT changed();
}

bool ChatsComposer::recallLastPrompt()
{
    if (!prompt_.isEmpty()) {
        return false;
    }
    const std::optional<QString> last = ChatsPane::lastUserPrompt(p_.conversations.currentMessageList());
    if (!last) {
        return false;
    }
    replacePrompt(*last);
    return true;
}

} // namespace nemi
