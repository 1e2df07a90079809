#include "ui/chat/RowView.h"

#include "core/design/NemiCardStyle.h"
#include "core/design/NemiChipStyle.h"
#include "platform/AccessibilitySettings.h"
#include "ui/chat/ChatTextView.h"
#include "ui/chat/ReplyText.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiPawSpinner.h"

#include <QLayout>

#include <algorithm>

namespace nemi {

namespace {

constexpr int stackSpacing = 8;

} // namespace

ChatTextView::Look RowView::bubbleLookOf(const DesignContext& design)
{
    const NemiBubbleLook bubble = bubbleLook(NemiBubbleRole::you);
    ChatTextView::Look look = ReplyText::proseLook(design);
    look.font = nemiFont(bubble.textStyle, bubble.weight, design.accessibility().textScale());
    look.ink = toQColor(bubble.textColor, design.scheme());
    return look;
}

RowView::RowView(const DesignContext& design, QWidget* parent) : FlowingWidget(parent), design_(design)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&design.appearance(), &Appearance::changed, this, [this] {
        if (bubbleText_) {
            bubbleText_->setContent(SpannedText{row_.text, {}}, bubbleLookOf(design_));
            layOut();
        }
    });
}

QString RowView::typingLabel(ChatBarActivity activity)
{
    switch (activity) {
    case ChatBarActivity::working:
        return QStringLiteral("Working on it…");
    case ChatBarActivity::waitingApproval:
        return QStringLiteral("Waiting for your OK…");
    default:
        return QStringLiteral("Thinking it over…");
    }
}

void RowView::clear()
{
    delete bubble_;
    delete reply_;
    delete typing_;
    delete reminder_;
    bubble_ = nullptr;
    bubbleText_ = nullptr;
    reply_ = nullptr;
    typing_ = nullptr;
    reminder_ = nullptr;
}

bool RowView::setRow(const ChatBarRow& row, ChatBarActivity activity)
{
    const bool typingWordsChange = row.isTyping && typingLabel(activity) != typingLabel(activity_);
    if (filled_ && row == row_ && !typingWordsChange) {
        return false;
    }
    const bool sameKind = filled_ && row.role == row_.role && row.isTyping == row_.isTyping;
    row_ = row;
    activity_ = activity;
    filled_ = true;
    if (!sameKind) {
        clear();
    }
    if (row.role == ChatBarRow::Role::you) {
        if (!bubble_) {
            bubbleText_ = new ChatTextView;
            bubble_ = new NemiBubble(design_, NemiBubbleRole::you, bubbleText_, this);
            bubble_->show();
        }
        bubbleText_->setContent(SpannedText{row.text, {}}, bubbleLookOf(design_));
        setAccessibleName(QStringLiteral("You: ") + row.text);
    } else if (row.isTyping) {
        delete typing_;
        typing_ = new NemiTypingPill(design_, typingLabel(activity), this);
        typing_->show();
        setAccessibleName(typingLabel(activity));
    } else {
        if (row.isReminder && !reminder_) {
            reminder_ = new NemiChip(
                design_, QStringLiteral("Reminder"), QStringLiteral("bell.fill"), NemiChipStyle::accent(NemiAccent::sunshine), {}, this);
            reminder_->show();
        } else if (!row.isReminder && reminder_) {
            delete reminder_;
            reminder_ = nullptr;
        }
        if (!reply_) {
            reply_ = new ReplyText(design_, this);
            connect(reply_, &ReplyText::grew, this, [this] {
                layOut();
                Q_EMIT grew();
            });
            reply_->show();
        }
        reply_->setText(row.text, row.isStreaming);
        setAccessibleName(QStringLiteral("Nemi: ") + row.text);
    }
    layOut();
    return true;
}

int RowView::bubbleWidth(int width) const
{
    const QMargins room = bubble_->layout()->contentsMargins();
    const int extra = room.left() + room.right();
    return std::max(extra + 1, std::min(bubbleText_->naturalWidth() + extra + 1, width - leadingRoom));
}

int RowView::heightForWidth(int width) const
{
    if (bubble_) {
        return bubble_->heightForWidth(bubbleWidth(width));
    }
    if (typing_) {
        return typing_->sizeHint().height();
    }
    int height = reply_ ? reply_->heightForWidth(width) : 0;
    if (reminder_) {
        height += reminder_->sizeHint().height() + stackSpacing;
    }
    return height;
}

void RowView::layOut()
{
    const int width = this->width();
    if (bubble_) {
        const int bubbleSide = bubbleWidth(width);
        bubble_->setGeometry(width - bubbleSide, 0, bubbleSide, bubble_->heightForWidth(bubbleSide));
    }
    if (typing_) {
        typing_->setGeometry(QRect(QPoint(0, 0), typing_->sizeHint()));
    }
    int y = 0;
    if (reminder_) {
        reminder_->setGeometry(QRect(QPoint(0, 0), reminder_->sizeHint()));
        y = reminder_->height() + stackSpacing;
    }
    if (reply_) {
        reply_->setGeometry(0, y, width, reply_->heightForWidth(width));
    }
    updateGeometry();
}

} // namespace nemi
