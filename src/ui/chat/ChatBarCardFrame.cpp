#include "ui/chat/ChatBarCardFrame.h"

#include "core/design/NemiCardStyle.h"
#include "core/design/NemiChipStyle.h"
#include "core/design/NemiElevation.h"
#include "core/design/NemiMotion.h"
#include "ui/chat/ChatBarDrag.h"
#include "ui/chat/ChatBarGeometry.h"
#include "ui/chat/FittingScroll.h"
#include "ui/chat/TranscriptView.h"
#include "ui/design/DesignContext.h"
#include "ui/design/EntranceMotion.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiFlowLayout.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/ShapePaths.h"

#include <QLayout>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace nemi {

namespace {

constexpr int cardFramePaddingX = 16;
constexpr int cardFramePaddingY = 12;
constexpr int cardFrameChipSpacing = 8;

NemiChipStyle chipStyleFor(ChatToolChip::Status status)
{
    switch (status) {
    case ChatToolChip::Status::running:
        return NemiChipStyle::soft(NemiAccent::tangerine);
    case ChatToolChip::Status::done:
        return NemiChipStyle::accent(NemiAccent::mint);
    case ChatToolChip::Status::skipped:
        return NemiChipStyle::outline();
    case ChatToolChip::Status::failed:
        return NemiChipStyle::tone(NemiTone::warning);
    }
    return NemiChipStyle::outline();
}

} // namespace

ChatBarCardFrame::ChatBarCardFrame(
    const DesignContext& design, const std::function<void()>& dragStart, std::function<void()> copy, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , parts_(new QWidget(this))
    , drag_(new ChatBarDragArea(dragStart, false, parts_))
    , copy_(std::move(copy))
{
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    parts_->setAttribute(Qt::WA_TranslucentBackground);
    drag_->show();
}

void ChatBarCardFrame::setRows(
    const std::vector<ChatBarRow>& rows, ChatBarActivity activity, double maxHeight, bool animated)
{
    if (rows.empty()) {
        delete scroller_;
        scroller_ = nullptr;
        transcript_ = nullptr;
        return;
    }
    if (!scroller_) {
        transcript_ = new TranscriptView(design_);
        scroller_ = new FittingScroll(design_, transcript_, parts_);
        connect(transcript_, &TranscriptView::grew, scroller_, &FittingScroll::grown);
        QScrollBar* bar = scroller_->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, &ChatBarCardFrame::clipText);
        connect(bar, &QScrollBar::rangeChanged, this, &ChatBarCardFrame::clipText);
        drag_->alsoFrom(*scroller_->viewport());
        scroller_->show();
    }
    transcript_->setRows(rows, activity, animated);
    scroller_->setMaxHeight(maxHeight);
    scroller_->setChangeToken(rows.back().id + QString::number(rows.back().text.size()));
}

void ChatBarCardFrame::setChips(const std::vector<ChatToolChip>& chips, bool animated)
{
    if (chips == shownChips_ && (chipBox_ != nullptr) == !chips.empty()) {
        return;
    }
    shownChips_ = chips;
    chips_.clear();
    if (chips.empty()) {
        if (animated) {
            EntranceMotion::retire(design_, chipBox_, NemiMotion::settle, EntranceMotion::Look::fades);
        } else {
            delete chipBox_;
        }
        chipBox_ = nullptr;
        return;
    }
    if (chipBox_) {
        // The flow stays; its chips are the new ones.
        QLayout* flow = chipBox_->layout();
        while (QLayoutItem* item = flow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    } else {
        chipBox_ = new QWidget(parts_);
        chipBox_->setAttribute(Qt::WA_TranslucentBackground);
        auto* flow = new NemiFlowLayout(cardFrameChipSpacing, cardFrameChipSpacing, chipBox_);
        flow->setContentsMargins(0, 0, 0, 0);
        chipBox_->show();
        if (animated) {
            EntranceMotion::bringIn(design_, *chipBox_, NemiMotion::settle, EntranceMotion::Look::fades);
        }
    }
    for (const ChatToolChip& chip : chips) {
        auto* view = new NemiChip(design_, chip.text, chip.symbol, chipStyleFor(chip.status), {}, chipBox_);
        chipBox_->layout()->addWidget(view);
        view->show();
        chips_.push_back(view);
    }
}

void ChatBarCardFrame::setCopy(std::optional<bool> copied)
{
    if (!copied) {
        delete copyButton_;
        copyButton_ = nullptr;
        return;
    }
    if (!copyButton_) {
        copyButton_ = new NemiPillButton(
            design_, NemiPillButtonStyle{.role = NemiPillRole::secondary, .size = NemiPillSize::small}, parts_);
        connect(copyButton_, &QAbstractButton::clicked, this, [this] { copy_(); });
        copyButton_->show();
    }
    copyButton_->setText(*copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    copyButton_->setSymbol(*copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    copyButton_->setAccessibleName(*copied ? QStringLiteral("Copied") : QStringLiteral("Copy reply"));
}

QRegion ChatBarCardFrame::shape(const QRect& card)
{
    return chatBarRegionOf(pillPath(cardShape(NemiCardKind::row), card));
}

int ChatBarCardFrame::restingHeight(int width) const
{
    int height = 0;
    if (scroller_) {
        height += scroller_->fittingHeight(width);
    }
    if (chipBox_) {
        height += (scroller_ ? 0 : cardFramePaddingY)
            + chipBox_->layout()->heightForWidth(width - 2 * cardFramePaddingX) + cardFramePaddingY;
    }
    if (copyButton_) {
        height += copyButton_->frameSizeHint().height() + cardFramePaddingY;
    }
    return height;
}

void ChatBarCardFrame::place(const QRect& card, int restingHeight)
{
    const QMargins reach = chatBarShadowReach(design_.scheme());
    setGeometry(card.marginsAdded(reach));
    parts_->setGeometry(QRect(QPoint(reach.left(), reach.top()), card.size()));
    // Without it the text and the scroll bar would show in the paper's
    // corners, over what is behind the card.
    parts_->setMask(shape(QRect(QPoint(), card.size())));
    drag_->setGeometry(QRect(QPoint(), card.size()));
    // The parts stand on the card's bottom at their resting places; while
    // the card is shorter its top edge cuts them.
    const int width = card.width();
    int y = card.height() - restingHeight;
    if (scroller_) {
        const int height = scroller_->fittingHeight(width);
        scroller_->setGeometry(0, y, width, height);
        scroller_->refit();
        clipText();
        y += height;
    }
    if (chipBox_) {
        y += scroller_ ? 0 : cardFramePaddingY;
        const int chipsWidth = width - 2 * cardFramePaddingX;
        const int height = chipBox_->layout()->heightForWidth(chipsWidth);
        chipBox_->setGeometry(cardFramePaddingX, y, chipsWidth, height);
        y += height + cardFramePaddingY;
    }
    if (copyButton_) {
        const QSize frame = copyButton_->frameSizeHint();
        chatBarPlaceButton(*copyButton_, QPoint(cardFramePaddingX + frame.width(), y + frame.height()));
    }
}

void ChatBarCardFrame::clipText()
{
    QWidget* viewport = scroller_->viewport();
    const QScrollBar* bar = scroller_->verticalScrollBar();
    // The card's top edge and bottom edge, in the viewport.
    const int cardTop = -viewport->mapTo(parts_, QPoint()).y();
    const int cardBottom = cardTop + parts_->height();
    const int margin = TranscriptView::paddingY;
    const int top = std::max(0, bar->value() > bar->minimum() || cardTop > 0 ? cardTop + margin : cardTop);
    const int bottom = std::min(viewport->height(), bar->value() < bar->maximum() ? cardBottom - margin : cardBottom);
    if (top == 0 && bottom == viewport->height()) {
        viewport->clearMask();
        return;
    }
    // An empty mask would be no mask: a card too short for any text keeps
    // a pixel outside the viewport only.
    viewport->setMask(bottom > top ? QRegion(0, top, viewport->width(), bottom - top) : QRegion(-1, -1, 1, 1));
}

void ChatBarCardFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    NemiCard::paintPaper(painter, parts_->geometry(), design_, NemiCardKind::row, false, NemiElevation::e3);
}

} // namespace nemi
