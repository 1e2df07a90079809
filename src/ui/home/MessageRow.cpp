#include "ui/home/MessageRow.h"

#include "core/agent/ToolPhrase.h"
#include "core/design/NemiCardStyle.h"
#include "core/design/NemiChipStyle.h"
#include "core/design/NemiTextStyle.h"
#include "ui/chat/ChatTextView.h"
#include "ui/chat/ReplyText.h"
#include "ui/chat/RowView.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/EntranceMotion.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/home/ChatsAccessibility.h"
#include "ui/home/CodeWell.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>

#include <algorithm>

namespace nemi {

namespace {

const QString userRole = QStringLiteral("user");

} // namespace

MessageRow::MessageRow(const DesignContext& design, Copy copy, QLocale locale, QWidget* parent)
    : FlowingWidget(parent)
    , design_(design)
    , copyText_(std::move(copy))
    , locale_(std::move(locale))
{
    installChatsAccessibility();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_Hover);
    connect(&design.appearance(), &Appearance::changed, this, [this] {
        if (userText_) {
            userText_->setContent(SpannedText{in_.message.text, {}}, RowView::bubbleLookOf(design_));
            layOut();
        }
    });
}

MessageRow::~MessageRow() = default;

void MessageRow::appear()
{
    if (!entrance_) {
        entrance_ = std::make_unique<EntranceMotion>(design_, *this, NemiMotion::settle);
    }
    entrance_->setShownAtOnce(false);
    entrance_->setShown(true);
}

bool MessageRow::isAppearing() const
{
    return entrance_ && entrance_->isMoving();
}

bool MessageRow::isUser() const
{
    return in_.message.role == userRole;
}

NemiExpression MessageRow::markExpression(const Inputs& inputs)
{
    if (inputs.message.isStreaming || (inputs.isLatest && inputs.agentBusy)) {
        return inputs.agentWorking ? NemiExpression::working : NemiExpression::thinking;
    }
    return NemiExpression::happy;
}

std::vector<QString> MessageRow::chipTools(const std::vector<QString>& tools)
{
    std::vector<QString> shown;
    std::ranges::copy_if(tools, std::back_inserter(shown), [](const QString& tool) { return tool != u"pet_react"; });
    return shown;
}

void MessageRow::clear()
{
    for (QWidget* part : std::initializer_list<QWidget*>{mark_, bubble_, typing_, copy_, time_}) {
        delete part;
    }
    for (NemiChip* chip : chips_) {
        delete chip;
    }
    mark_ = nullptr;
    bubble_ = nullptr;
    userText_ = nullptr;
    reply_ = nullptr;
    typing_ = nullptr;
    copy_ = nullptr;
    copyOpacity_ = nullptr;
    copyFocused_ = false;
    time_ = nullptr;
    chips_.clear();
    chipTools_.clear();
}

bool MessageRow::setInputs(const Inputs& inputs)
{
    if (filled_ && inputs == in_) {
        return false;
    }
    const bool wasUser = filled_ && isUser();
    const bool hadText = filled_ && !in_.message.text.isEmpty();
    const bool rebuild = !filled_ || wasUser != (inputs.message.role == userRole)
        || (!wasUser && hadText != !inputs.message.text.isEmpty());
    in_ = inputs;
    filled_ = true;
    if (rebuild) {
        clear();
        build();
    }
    if (isUser()) {
        userText_->setContent(SpannedText{in_.message.text, {}}, RowView::bubbleLookOf(design_));
        setAccessibleName(QStringLiteral("You said: ") + in_.message.text);
    } else {
        mark_->setExpression(markExpression(in_));
        if (reply_) {
            reply_->setText(in_.message.text, in_.message.isStreaming);
        }
        fillChips();
        setAccessibleName(in_.message.text.isEmpty() ? QStringLiteral("Thinking…") : in_.message.text);
    }
    time_->setText(locale_.toString(in_.message.createdAt.toLocalTime().time(), QLocale::ShortFormat));
    showDetails();
    layOut();
    return true;
}

void MessageRow::copyMessage()
{
    copyText_(in_.message.text);
}

void MessageRow::build()
{
    if (isUser()) {
        userText_ = new ChatTextView;
        bubble_ = new NemiBubble(design_, NemiBubbleRole::you, userText_, this);
    } else {
        mark_ = new NemiMark(design_, markExpression(in_), std::nullopt, this);
        if (in_.message.text.isEmpty()) {
            typing_ = new NemiTypingPill(design_, QStringLiteral("Thinking…"), this);
        } else {
            auto copy = [this](const QString& code) { copyText_(code); };
            reply_ = new ReplyText(design_, nullptr,
                [this, copy](QWidget* parent) -> CodeWellView* { return new CodeWell(design_, copy, parent); });
            connect(reply_, &ReplyText::grew, this, [this] {
                layOut();
                Q_EMIT grew();
            });
            bubble_ = new NemiBubble(design_, NemiBubbleRole::nemi, reply_, this);
            copy_ = new NemiIconButton(
                design_, QStringLiteral("doc.on.doc"), QStringLiteral("Copy message"), NemiPillRole::secondary, NemiPillSize::small, this);
            copyOpacity_ = new QGraphicsOpacityEffect(copy_);
            copy_->setGraphicsEffect(copyOpacity_);
            copy_->installEventFilter(this);
            connect(copy_, &QAbstractButton::clicked, this, &MessageRow::copyMessage);
        }
    }
    time_ = new NemiText(design_, {}, NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary, this);
    time_->setOneLine(Qt::ElideNone);
    for (QWidget* part : std::initializer_list<QWidget*>{mark_, bubble_, typing_, copy_, time_}) {
        if (part) {
            part->show();
        }
    }
}

void MessageRow::fillChips()
{
    const std::vector<QString> tools = chipTools(in_.message.tools);
    if (tools == chipTools_ && chipsRunning_ == in_.message.isStreaming) {
        return;
    }
    for (NemiChip* chip : chips_) {
        delete chip;
    }
    chips_.clear();
    chipTools_ = tools;
    chipsRunning_ = in_.message.isStreaming;
    for (const QString& tool : tools) {
        const ToolPhrase::Phrase phrase = ToolPhrase::phrase(tool);
        auto* chip = chipsRunning_
            ? new NemiChip(design_, phrase.running, phrase.symbol, NemiChipStyle::soft(NemiAccent::tangerine), {}, this)
            : new NemiChip(design_, phrase.done, phrase.symbol, NemiChipStyle::accent(NemiAccent::mint), {}, this);
        chip->show();
        chips_.push_back(chip);
    }
}

bool MessageRow::detailsShown() const
{
    return hovering_ || copyFocused_;
}

void MessageRow::showDetails()
{
    const bool shown = detailsShown();
    if (copyOpacity_) {
        copyOpacity_->setOpacity(shown ? 1.0 : 0.0);
    }
    if (time_) {
        time_->setVisible(shown);
    }
}

void MessageRow::enterEvent(QEnterEvent* event)
{
    FlowingWidget::enterEvent(event);
    hovering_ = true;
    showDetails();
}

void MessageRow::leaveEvent(QEvent* event)
{
    FlowingWidget::leaveEvent(event);
    hovering_ = false;
    showDetails();
}

bool MessageRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == copy_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        copyFocused_ = event->type() == QEvent::FocusIn;
        showDetails();
    }
    return FlowingWidget::eventFilter(watched, event);
}

int MessageRow::columnWidth(int width) const
{
    const int lead = isUser() ? 0 : markSide + markGap;
    return std::max(1, width - lead - freeRoom - markGap);
}

int MessageRow::bubbleWidth(int column) const
{
    const int room = copy_ ? column - copy_->sizeHint().width() - copyGap : column;
    const QMargins margins = bubble_->layout()->contentsMargins();
    const int extra = margins.left() + margins.right();
    const int natural = userText_ ? userText_->naturalWidth() + 1 : reply_->naturalWidth();
    return std::max(extra + 1, std::min(natural + extra, room));
}

int MessageRow::chipsHeight(int column) const
{
    int x = 0;
    int lines = chips_.empty() ? 0 : 1;
    int height = 0;
    int line = 0;
    for (NemiChip* chip : chips_) {
        const QSize size = chip->sizeHint();
        if (x > 0 && x + size.width() > column) {
            height += line + chipSpacing;
            x = 0;
            line = 0;
            ++lines;
        }
        x += size.width() + chipSpacing;
        line = std::max(line, size.height());
    }
    return lines ? height + line : 0;
}

void MessageRow::placeChips(int x0, int y0, int column)
{
    int x = 0;
    int y = y0;
    int line = 0;
    for (NemiChip* chip : chips_) {
        const QSize size = chip->sizeHint();
        if (x > 0 && x + size.width() > column) {
            y += line + chipSpacing;
            x = 0;
            line = 0;
        }
        chip->setGeometry(x0 + x, y, size.width(), size.height());
        x += size.width() + chipSpacing;
        line = std::max(line, size.height());
    }
}

int MessageRow::heightForWidth(int width) const
{
    if (!filled_) {
        return 0;
    }
    const int column = columnWidth(width);
    int height = 0;
    if (typing_) {
        height = typing_->sizeHint().height();
    } else {
        height = bubble_->heightForWidth(bubbleWidth(column));
        if (copy_) {
            height = std::max(height, copy_->sizeHint().height());
        }
    }
    if (const int chips = chipsHeight(column)) {
        height += columnSpacing + chips;
    }
    height += columnSpacing + time_->sizeHint().height();
    return isUser() ? height : std::max(height, markSide);
}

void MessageRow::layOut()
{
    if (!filled_) {
        return;
    }
    const int width = this->width();
    const int column = columnWidth(width);
    const int columnX = isUser() ? width - column : markSide + markGap;
    int y = 0;
    if (mark_) {
        mark_->setGeometry(0, 0, markSide, markSide);
    }
    if (typing_) {
        typing_->setGeometry(QRect(QPoint(columnX, 0), typing_->sizeHint()));
        y = typing_->height();
    } else {
        const int side = bubbleWidth(column);
        const int height = bubble_->heightForWidth(side);
        const int x = isUser() ? width - side : columnX;
        bubble_->setGeometry(x, 0, side, height);
        y = height;
        if (copy_) {
            const QSize size = copy_->sizeHint();
            copy_->setGeometry(x + side + copyGap, 0, size.width(), size.height());
            y = std::max(y, size.height());
        }
    }
    if (const int chips = chipsHeight(column)) {
        placeChips(columnX, y + columnSpacing, column);
        y += columnSpacing + chips;
    }
    const QSize time = time_->sizeHint();
    time_->setGeometry(isUser() ? width - time.width() : columnX, y + columnSpacing, time.width(), time.height());
    updateGeometry();
}

} // namespace nemi
