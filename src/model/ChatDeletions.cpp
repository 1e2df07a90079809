#include "model/ChatDeletions.h"

#include "core/chat/ChatDeleteCopy.h"
#include "model/UndoManager.h"
#include "model/ports/ConversationStorePort.h"
#include "model/ports/ToastPort.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace nemi {

const QString ChatDeletions::kToastGroup = QStringLiteral("chat-delete");

ChatDeletions::ChatDeletions(ConversationStorePort& conversations, ToastPort& toasts, UndoManager& undo,
    QObject* parent)
    : QObject(parent)
    , conversations_(conversations)
    , toasts_(toasts)
    , undo_(undo)
{
}

void ChatDeletions::deleteChat(const QString& id)
{
    if (pending_.insert(id).second) {
        Q_EMIT pendingChanged();
    }
    if (conversations_.currentConversationID() == id) {
        conversations_.newChat();
    }

    // One toast speaks for every deletion still inside its undo window: a
    // newer toast of the group replaces the older one, whose steps then
    // never run.
    const std::set<QString> ids = undoable();
    QPointer<ChatDeletions> self(this);
    NemiToastMessage toast;
    toast.text = ChatDeleteCopy::toast(static_cast<qsizetype>(ids.size()));
    toast.systemImage = QStringLiteral("trash.fill");
    toast.actionTitle = QStringLiteral("Undo");
    toast.action = [self, ids] {
        if (self) {
            self->restore(ids);
        }
    };
    toast.onExpire = [self, ids] {
        if (self) {
            self->commit(ids);
        }
    };
    toast.group = kToastGroup;
    toasts_.show(std::move(toast));

    undo_.registerUndo([self, ids] {
        if (self) {
            // Also a toast still waiting for its turn: it would announce
            // as deleted the chats that are back.
            self->toasts_.withdraw(kToastGroup);
            self->restore(ids);
        }
    });
    undo_.setActionName(ids.size() == 1 ? QStringLiteral("Delete Chat") : QStringLiteral("Delete Chats"));
}

std::set<QString> ChatDeletions::undoable() const
{
    std::set<QString> ids = pending_;
    for (const QString& id : sending_) {
        ids.erase(id);
    }
    return ids;
}

void ChatDeletions::restore(const std::set<QString>& ids)
{
    bool changed = false;
    for (const QString& id : ids) {
        changed = pending_.erase(id) > 0 || changed;
    }
    undo_.removeAllActions();
    if (changed) {
        Q_EMIT pendingChanged();
    }
}

void ChatDeletions::commit(const std::set<QString>& ids)
{
    undo_.removeAllActions();
    for (const QString& id : ids) {
        if (!sending_.contains(id) && std::find(toSend_.begin(), toSend_.end(), id) == toSend_.end()) {
            toSend_.push_back(id);
        }
    }
    if (sending_.empty()) {
        sendNext();
    }
}

void ChatDeletions::flush(std::function<void()> settled)
{
    flushed_ = std::move(settled);
    toasts_.withdraw(kToastGroup);
    undo_.removeAllActions();
    toSend_.clear();
    // All marked as on their way before any goes, so an answer that comes
    // at once does not settle the flush early.
    const std::set<QString> ids = undoable();
    sending_.insert(ids.begin(), ids.end());
    for (const QString& id : ids) {
        send(id);
    }
    settleFlush();
}

void ChatDeletions::settleFlush()
{
    if (flushed_ && sending_.empty()) {
        // Taken out first: the call may end the app, or flush again.
        std::function<void()> settled = std::exchange(flushed_, {});
        settled();
    }
}

void ChatDeletions::sendNext()
{
    while (!toSend_.empty()) {
        const QString id = toSend_.front();
        toSend_.pop_front();
        // Undone while it waited for its turn.
        if (!pending_.contains(id)) {
            continue;
        }
        sending_.insert(id);
        send(id);
        return;
    }
}

void ChatDeletions::send(const QString& id)
{
    QPointer<ChatDeletions> self(this);
    // Whatever the service answered, the chat leaves the pending set: a chat
    // it kept shows in the list again, and the store tells why.
    conversations_.deleteConversation(id, [self, id] {
        if (self) {
            self->sending_.erase(id);
            self->erasePending(id);
            if (self->sending_.empty()) {
                self->sendNext();
            }
            self->settleFlush();
        }
    });
}

void ChatDeletions::erasePending(const QString& id)
{
    if (pending_.erase(id) > 0) {
        Q_EMIT pendingChanged();
    }
}

} // namespace nemi
