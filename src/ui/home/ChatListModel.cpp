#include "ui/home/ChatListModel.h"

#include "core/chat/ConversationFilter.h"

namespace nemi {

ChatListModel::ChatListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

QString ChatListModel::title(const ConversationSummary& chat)
{
    // Only the empty title: a title of spaces is shown as it is.
    return chat.title.isEmpty() ? QStringLiteral("Untitled") : chat.title;
}

void ChatListModel::setChats(const std::vector<ConversationSummary>& all, const QString& search, const QSet<QString>& hidden)
{
    std::vector<ConversationSummary> next = ConversationFilter::apply(all, search, hidden);
    if (next == visible_) {
        return;
    }
    beginResetModel();
    visible_ = std::move(next);
    endResetModel();
}

int ChatListModel::rowOf(const QString& id) const
{
    for (std::size_t i = 0; i < visible_.size(); ++i) {
        if (visible_[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ChatListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

QVariant ChatListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ConversationSummary& chat = visible_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return title(chat);
    case IdRole:
        return chat.id;
    case UpdatedRole:
        return chat.updatedAt;
    default:
        return {};
    }
}

} // namespace nemi
