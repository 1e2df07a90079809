#pragma once

#include <QDateTime>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace nemi {

class DesignContext;

// Paints one chat of the sidebar's list in the row style: the title (bold,
// one line) over the day it last changed. The open chat is the selected one;
// the list's own selection is not used.
class ChatRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Room around each pill for the focus ring, which lies outside it.
    static constexpr int ringRoom = 3;

    using OpenChat = std::function<std::optional<QString>()>;
    using Now = std::function<QDateTime()>;

    ChatRowDelegate(const DesignContext& design, OpenChat openChat, Now now, QObject* parent = nullptr);

    // The day label of a chat changed at `updated`, in the system's calendar,
    // zone and locale.
    QString dayLabel(const QDateTime& updated) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const DesignContext& design_;
    OpenChat openChat_;
    Now now_;
};

} // namespace nemi
