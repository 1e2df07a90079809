#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <optional>
#include <set>

namespace nemi {

class ConversationStorePort;
class ToastPort;
class UndoManager;

// Chats the person deleted, held back from the service while their undo
// toast is on screen or waiting for its turn: the toast's button and the
// Edit menu's Undo bring them back. When the toast leaves, the deletions go
// to the service one after another, each only if it is still wanted.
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

Q_SIGNALS:
    void pendingChanged();

private:
    // The chats one toast speaks for: every pending one but the one whose
    // deletion is already on its way, which no undo can bring back.
    std::set<QString> undoable() const;
    void restore(const std::set<QString>& ids);
    void commit(const std::set<QString>& ids);
    void sendNext();
    void erasePending(const QString& id);

    ConversationStorePort& conversations_;
    ToastPort& toasts_;
    UndoManager& undo_;
    std::set<QString> pending_;
    // Chats whose toast has left, in the order they go to the service.
    std::deque<QString> toSend_;
    std::optional<QString> sending_;
};

} // namespace nemi
