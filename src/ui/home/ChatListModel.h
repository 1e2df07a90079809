#pragma once

#include "core/protocol/Conversation.h"

#include <QAbstractListModel>
#include <QSet>

#include <vector>

namespace nemi {

// The chats the sidebar lists: the store's list less the chats whose
// deletion can still be undone, narrowed by the search text. The view asks
// it again after every keystroke and every change of the store.
class ChatListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, UpdatedRole };

    // What a chat with no title reads as.
    static QString title(const ConversationSummary& chat);

    explicit ChatListModel(QObject* parent = nullptr);

    void setChats(const std::vector<ConversationSummary>& all, const QString& search, const QSet<QString>& hidden);
    const std::vector<ConversationSummary>& visible() const { return visible_; }
    // The row of a chat, or -1 when it is not listed.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ConversationSummary> visible_;
};

} // namespace nemi
