#include "ui/chat/ReplyText.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr int blockSpacing = 8;
constexpr int wellPadding = 12;
constexpr double wellCorner = 16;
constexpr std::chrono::milliseconds blinkHalf{500};
// The text shown at a time: about a part of a text view, so each stretch
// lays out about as much as a streamed piece at most.
constexpr qsizetype stepLength = TextParts::partLength;

// Code in a sunken, rounded well edged with the hairline, wrapped to its width.
class CodeWell final : public CodeWellView {
public:
    CodeWell(const DesignContext& design, QWidget* parent) : CodeWellView(parent), design_(design), text_(new ChatTextView(this))
    {
        design.repaintOnSchemeChange(*this);
    }

    ChatTextView* text() const override { return text_; }
    void setCode(const std::optional<QString>&, const QString& body, const ChatTextView::Look& look) override
    {
        text_->setContent(SpannedText{body, {}}, look);
    }

    int heightForWidth(int width) const override
    {
        return text_->heightForWidth(std::max(1, width - 2 * wellPadding)) + 2 * wellPadding;
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        text_->setGeometry(rect().adjusted(wellPadding, wellPadding, -wellPadding, -wellPadding));
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = design_.scheme();
        painter.setBrush(toQColor(NemiPalette::bgSunken, scheme));
        painter.setPen(QPen(toQColor(NemiPalette::hairline, scheme), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), wellCorner, wellCorner);
    }

private:
    const DesignContext& design_;
    ChatTextView* text_;
};

bool isProse(const ChatBlock& block)
{
    return std::holds_alternative<ChatTextBlock>(block);
}

} // namespace

ChatTextView::Look ReplyText::proseLook(const DesignContext& design)
{
    const ColorScheme scheme = design.scheme();
    const double scale = design.accessibility().textScale();
    const NemiTypeSetting body = typeSetting(NemiTextStyle::body, std::nullopt, scale);
    return {
        .font = nemiFont(body),
        .monoFont = nemiFont(NemiTextStyle::mono, std::nullopt, scale),
        .ink = toQColor(NemiPalette::ink, scheme),
        .link = toQColor(NemiPalette::brandText, scheme),
        .codeFill = toQColor(NemiPalette::bgSunken, scheme),
        .selection = toQColor(NemiPalette::brandFill, scheme),
        .selectedInk = toQColor(NemiPalette::onBrandFill, scheme),
        .lineSpacing = body.lineSpacing,
    };
}

ChatTextView::Look ReplyText::codeLook(const DesignContext& design)
{
    ChatTextView::Look look = proseLook(design);
    look.font = look.monoFont;
    look.lineSpacing = 0;
    return look;
}

ReplyText::ReplyText(const DesignContext& design, QWidget* parent, CodeWellMaker makeWell)
    : FlowingWidget(parent)
    , design_(design)
    , makeWell_(std::move(makeWell))
    , prose_(proseLook(design))
    , code_(codeLook(design))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&design.appearance(), &Appearance::changed, this, [this] {
        prose_ = proseLook(design_);
        code_ = codeLook(design_);
        for (Block& block : blocks_) {
            fill(block);
        }
        applyCaret();
        layOut();
    });
}

ReplyText::~ReplyText()
{
    if (blink_) {
        design_.timers().cancel(*blink_);
    }
}

ReplyText::Block ReplyText::make(const ChatBlock& source)
{
    Block block{source, nullptr, nullptr};
    if (isProse(source)) {
        block.text = new ChatTextView(this);
        block.view = block.text;
    } else {
        CodeWellView* well = makeWell_ ? makeWell_(this) : new CodeWell(design_, this);
        block.text = well->text();
        block.view = well;
    }
    block.view->show();
    return block;
}

int ReplyText::heightOf(const Block& block, int width)
{
    if (block.measuredWidth != width) {
        block.measuredHeight = block.view->heightForWidth(width);
        block.measuredWidth = width;
    }
    return block.measuredHeight;
}

void ReplyText::fill(Block& block)
{
    block.measuredWidth = -1;
    if (const auto* prose = std::get_if<ChatTextBlock>(&block.source)) {
        block.text->setContent(styling_.style(prose->text), prose_);
    } else {
        const auto& code = std::get<ChatCodeBlock>(block.source);
        static_cast<CodeWellView*>(block.view)->setCode(code.language, code.body, code_);
    }
}

bool ReplyText::setText(const QString& text, bool streaming)
{
    if (text == text_ && streaming == streaming_) {
        return false;
    }
    // What is shown and still holds stays: the text goes on from there.
    const qsizetype most = std::min(shownLength_, text.size());
    shownLength_ = std::mismatch(text_.begin(), text_.begin() + most, text.begin()).first - text_.begin();
    unchanged_ = std::min(unchanged_, shownLength_);
    text_ = text;
    streaming_ = streaming;
    changed_ = true;
    // A streamed piece shows in the turn it comes in, while that turn has
    // budget left; a step already waiting shows it otherwise.
    if (!stepPosted_) {
        design_.pacer().runNow([this] { showMore(); });
    }
    scheduleStep();
    return true;
}

void ReplyText::showMore()
{
    changed_ = false;
    shownLength_ = std::min(text_.size(), shownLength_ + stepLength);
    // Never half of a surrogate pair.
    if (shownLength_ < text_.size() && text_[shownLength_ - 1].isHighSurrogate()) {
        ++shownLength_;
    }
    const std::size_t first = showBlocks();
    applyCaret();
    layOutFrom(first);
}

void ReplyText::scheduleStep()
{
    if (stepPosted_ || showsAll()) {
        return;
    }
    stepPosted_ = true;
    design_.pacer().post([reply = QPointer<ReplyText>(this)] {
        if (!reply) {
            return;
        }
        reply->stepPosted_ = false;
        reply->showMore();
        Q_EMIT reply->grew();
        reply->scheduleStep();
    });
}

std::size_t ReplyText::showBlocks()
{
    const std::vector<ChatBlock> parsed = cutting_.blocks(QStringView(text_).first(shownLength_), unchanged_);
    unchanged_ = shownLength_;
    std::size_t first = parsed.size();
    // The blocks the cut gave before are still what they were.
    for (std::size_t index = cutting_.unchangedBlocks(); index < parsed.size(); ++index) {
        if (index < blocks_.size() && blocks_[index].source == parsed[index]) {
            continue;
        }
        first = std::min(first, index);
        if (index < blocks_.size() && isProse(blocks_[index].source) == isProse(parsed[index])) {
            blocks_[index].source = parsed[index];
        } else {
            if (index < blocks_.size()) {
                delete blocks_[index].view;
                blocks_[index] = make(parsed[index]);
            } else {
                blocks_.push_back(make(parsed[index]));
            }
        }
        fill(blocks_[index]);
    }
    while (blocks_.size() > parsed.size()) {
        delete blocks_.back().view;
        blocks_.pop_back();
    }
    return first;
}

ChatTextView* ReplyText::caretHolder() const
{
    for (const Block& block : blocks_) {
        if (block.text->hasCaret()) {
            return block.text;
        }
    }
    return nullptr;
}

void ReplyText::applyCaret()
{
    const bool reduced = design_.accessibility().reducesMotion();
    const std::optional<QColor> caret = toQColor(NemiPalette::brandText, design_.scheme());
    for (std::size_t index = 0; index < blocks_.size(); ++index) {
        Block& block = blocks_[index];
        const bool holds = streaming_ && index + 1 == blocks_.size() && isProse(block.source);
        if (holds != block.text->hasCaret()) {
            block.measuredWidth = -1;
        }
        block.text->setCaret(holds ? caret : std::nullopt);
        // A blinking caret keeps the text from being selected; a steady one does not.
        block.text->setSelectable(!holds || reduced);
        block.text->setCaretVisible(true);
    }
    if (caretHolder() && !reduced) {
        scheduleBlink();
    } else if (blink_) {
        design_.timers().cancel(*blink_);
        blink_.reset();
    }
}

void ReplyText::scheduleBlink()
{
    if (blink_) {
        return;
    }
    blink_ = design_.timers().schedule(blinkHalf, [this] {
        blink_.reset();
        if (ChatTextView* holder = caretHolder()) {
            // On in the first half of every second, off in the second.
            const double twice = std::floor(2 * design_.clockSeconds());
            holder->setCaretVisible(std::fmod(twice, 2.0) == 0);
            scheduleBlink();
        }
    });
}

int ReplyText::spacingAbove(std::size_t index) const
{
    const ChatBlock& source = blocks_[index].source;
    const bool continues = std::visit([](const auto& block) { return block.continues; }, source);
    // A section goes on from the one above as if they were one block.
    return index == 0 || continues ? 0 : blockSpacing;
}

int ReplyText::heightForWidth(int width) const
{
    int height = 0;
    for (std::size_t index = 0; index < blocks_.size(); ++index) {
        height += spacingAbove(index) + heightOf(blocks_[index], width);
    }
    return height;
}

void ReplyText::layOut()
{
    layOutFrom(0);
}

void ReplyText::layOutFrom(std::size_t first)
{
    int y = 0;
    if (first > 0 && first <= blocks_.size()) {
        const Block& above = blocks_[first - 1];
        y = above.view->y() + heightOf(above, width());
    } else {
        first = 0;
    }
    for (std::size_t index = first; index < blocks_.size(); ++index) {
        const Block& block = blocks_[index];
        y += spacingAbove(index);
        const int height = heightOf(block, width());
        block.view->setGeometry(0, y, width(), height);
        y += height;
    }
    updateGeometry();
}

} // namespace nemi
