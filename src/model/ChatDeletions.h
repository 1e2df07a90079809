#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <set>

namespace nemi {

class ConversationStorePort;
class ToastPort;
class UndoManager;

// Chats the person deleted, held back from the service while their undo
// toast is on screen or waiting for its turn: the toast's button and the
// Edit menu's Undo bring them back. When the toast leaves, the deletions go
// to the service one after another, each only if it is still wanted. Before
// the app quits they all go at once, their toast and undo withdrawn.
class ChatDeletions final : public QObject {
    Q_OBJECT

public:
    static const QString kToastGroup;

    // All three outlive this object.
    ChatDeletions(ConversationStorePort& conversations, ToastPort& toasts, UndoManager& undo,
        QObject* parent = nullptr);

    // Chats deleted whose deletion has not finished on the service; the
    // chat list leaves them out.
    const std::set<QString>& pending() const { return pending_; }

    void deleteChat(const QString& id);
    // Sends every pending deletion not yet on its way, all at once, and runs
    // `settled` once none is left unanswered: at once when none is pending.
    // A later flush replaces the earlier one's `settled`.
    void flush(std::function<void()> settled);

Q_SIGNALS:
    void pendingChanged();

private:
    // The chats one toast speaks for: every pending one but the one whose
    // deletion is already on its way, which no undo can bring back.
    std::set<QString> undoable() const;
    void restore(const std::set<QString>& ids);
    void commit(const std::set<QString>& ids);
    void sendNext();
    // The id is in sending_ already.
    void send(const QString& id);
    void erasePending(const QString& id);
    void settleFlush();

    ConversationStorePort& conversations_;
    ToastPort& toasts_;
    UndoManager& undo_;
    std::set<QString> pending_;
    // Chats whose toast has left, in the order they go to the service.
    std::deque<QString> toSend_;
    // Deletions on their way: one at a time, or all of them while flushing.
    std::set<QString> sending_;
    std::function<void()> flushed_;
};

} // namespace nemi
