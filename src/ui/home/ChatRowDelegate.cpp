#include "ui/home/ChatRowDelegate.h"

#include "core/chat/ChatDay.h"
#include "ui/design/DesignContext.h"
#include "ui/design/FocusRings.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/home/ChatListModel.h"
#include "ui/home/ConversationRowStyle.h"

#include <QAbstractItemView>
#include <QCalendar>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>

namespace nemi {

ChatRowDelegate::ChatRowDelegate(const DesignContext& design, OpenChat openChat, Now now, QObject* parent)
    : QStyledItemDelegate(parent)
    , design_(design)
    , openChat_(std::move(openChat))
    , now_(std::move(now))
{
}

QString ChatRowDelegate::dayLabel(const QDateTime& updated) const
{
    return ChatDay::label(updated, now_(), QCalendar(), QLocale(), QTimeZone::systemTimeZone());
}

void ChatRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    using S = ConversationRowStyle;
    const ColorScheme scheme = design_.scheme();
    const QRectF pill = QRectF(option.rect).adjusted(ringRoom, ringRoom, -ringRoom, -ringRoom);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool focused = view && FocusRings::shown(*view) && view->currentIndex() == index;
    S::paint(*painter, pill,
        {
            .selected = openChat_() == index.data(ChatListModel::IdRole).toString(),
            .hovered = (option.state & QStyle::State_MouseOver) != 0,
            .pressed = (option.state & QStyle::State_Sunken) != 0,
            .focused = focused,
        },
        scheme);

    const QRectF text = pill.adjusted(S::paddingX, S::paddingY, -S::paddingX, -S::paddingY);
    const QFont titleFont = nemiFont(NemiTextStyle::callout, NemiFontWeight::bold);
    const QFont dayFont = nemiFont(NemiTextStyle::caption);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF dayMetrics(dayFont);
    const double top = text.top() + (text.height() - titleMetrics.height() - dayMetrics.height()) / 2;
    painter->save();
    painter->setFont(titleFont);
    painter->setPen(toQColor(NemiPalette::ink, scheme));
    const QString title = titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
    painter->drawText(QRectF(text.left(), top, text.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->setFont(dayFont);
    painter->setPen(toQColor(NemiPalette::inkSecondary, scheme));
    painter->drawText(QRectF(text.left(), top + titleMetrics.height(), text.width(), dayMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, dayLabel(index.data(ChatListModel::UpdatedRole).toDateTime()));
    painter->restore();
}

QSize ChatRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    using S = ConversationRowStyle;
    const double content = QFontMetricsF(nemiFont(NemiTextStyle::callout, NemiFontWeight::bold)).height()
        + QFontMetricsF(nemiFont(NemiTextStyle::caption)).height();
    const double pill = std::max(S::minHeight, content + 2 * S::paddingY);
    return {option.rect.width(), qCeil(pill) + 2 * ringRoom};
}

} // namespace nemi
