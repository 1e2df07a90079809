#include "ui/chat/ReplyText.h"

#include "platform/AccessibilitySettings.h"
#include "platform/PacedQueue.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/ShownPart.h"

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
// The text shown at a time: a couple of parts of a text view, so a stretch
// lays out a few milliseconds' worth, and the part it leaves half laid out
// is a small share of it.
constexpr qsizetype stepLength = 2 * TextParts::partLength;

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
    int naturalWidth() const override { return text_->naturalWidth() + 2 * wellPadding; }

    int heightForWidth(int width) const override
    {
        return text_->heightForWidth(std::max(1, width - 2 * wellPadding)) + above() + below();
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeText(); }
    void joinsChanged() override { placeText(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = design_.scheme();
        painter.setBrush(toQColor(NemiPalette::bgSunken, scheme));
        painter.setPen(QPen(toQColor(NemiPalette::hairline, scheme), 1));
        painter.drawRoundedRect(outline(wellCorner), wellCorner, wellCorner);
    }

private:
    // The room above and below the code: none where the next section joins.
    int above() const { return joinedAbove() ? 0 : wellPadding; }
    int below() const { return joinedBelow() ? 0 : wellPadding; }
    void placeText() { text_->setGeometry(rect().adjusted(wellPadding, above(), -wellPadding, -below())); }

    const DesignContext& design_;
    ChatTextView* text_;
};

bool isProse(const ChatBlock& block)
{
    return std::holds_alternative<ChatTextBlock>(block);
}

// The block is a section that goes on from the one before.
bool continues(const ChatBlock& block)
{
    return std::visit([](const auto& section) { return section.continues; }, block);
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
        for (std::size_t index = 0; index < blocks_.size(); ++index) {
            fill(index);
        }
        changedFrom(0);
        applyCaret();
        layOutFrom(0);
    });
}

ReplyText::~ReplyText()
{
    if (blink_) {
        design_.timers().cancel(*blink_);
    }
}

ReplyText::Block ReplyText::make(const ChatBlock& source, std::size_t index)
{
    Block block{source, nullptr, nullptr};
    if (isProse(source)) {
        block.text = new ChatTextView(this);
        block.view = block.text;
    } else {
        CodeWellView* well = makeWell_ ? makeWell_(this) : new CodeWell(design_, this);
        well->setWholeCode([this, index] { return wholeCode(index); });
        block.text = well->text();
        block.view = well;
    }
    // A selection runs across the blocks as if they were one text.
    connect(block.text, &ChatTextView::pressed, this, [this, index] { clearSelectionsBut(index); });
    connect(block.text, &ChatTextView::draggedTo, this, [this, index](QPoint global) { dragTo(index, global); });
    block.text->setCopier([this] { return selectedText(); });
    // As wide as it will be: its text is then laid out at that width only.
    block.view->resize(width(), block.view->height());
    block.view->show();
    return block;
}

void ReplyText::fill(std::size_t index)
{
    Block& block = blocks_[index];
    heights_.resize(blocks_.size());
    heights_.forget(index);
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
    // A streamed piece leaves all that was shown: one compare of it in a
    // piece, the character-wise search only where an edit changed it.
    shownLength_ = QStringView(text).first(most) == QStringView(text_).first(most)
        ? most
        : std::mismatch(text_.begin(), text_.begin() + most, text.begin()).first - text_.begin();
    unchanged_ = std::min(unchanged_, shownLength_);
    text_ = text;
    streaming_ = streaming;
    changed_ = true;
    // A streamed piece shows in the turn it comes in, while that turn has
    // budget left; a step already waiting shows it otherwise.
    if (!stepPosted_) {
        design_.pacer().runNow([this] { showMore(false); });
    }
    scheduleStep();
    return true;
}

void ReplyText::showMore(bool goingOn)
{
    changed_ = false;
    // The blocks are laid out once the turn's stretches are shown.
    std::size_t first = blocks_.size();
    do {
        shownLength_ = std::min(text_.size(), shownLength_ + stepLength);
        // Never half of a surrogate pair.
        if (shownLength_ < text_.size() && text_.at(shownLength_ - 1).isHighSurrogate()) {
            ++shownLength_;
        }
        first = std::min(first, showBlocks());
    } while (goingOn && !showsAll() && design_.pacer().continueInTurn());
    changedFrom(first);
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
        reply->showMore(true);
        Q_EMIT reply->grew();
        reply->scheduleStep();
    });
}

std::size_t ReplyText::showBlocks()
{
    // The blocks before the first the cut gives are what they were.
    const std::vector<ChatBlock> changed = cutting_.blocks(QStringView(text_).first(shownLength_), unchanged_);
    unchanged_ = shownLength_;
    const std::size_t from = cutting_.unchangedBlocks();
    const std::size_t count = from + changed.size();
    std::size_t first = count;
    for (std::size_t index = from; index < count; ++index) {
        const ChatBlock& source = changed[index - from];
        if (index < blocks_.size() && blocks_[index].source == source) {
            continue;
        }
        first = std::min(first, index);
        if (index < blocks_.size() && isProse(blocks_[index].source) == isProse(source)) {
            blocks_[index].source = source;
        } else {
            if (index < blocks_.size()) {
                delete blocks_[index].view;
                blocks_[index] = make(source, index);
            } else {
                blocks_.push_back(make(source, index));
            }
        }
        fill(index);
        shaping_.insert(index);
    }
    while (blocks_.size() > count) {
        delete blocks_.back().view;
        blocks_.pop_back();
    }
    // The section before the first changed one may have gained or lost one
    // that goes on from it.
    for (std::size_t index = first == 0 ? 0 : first - 1; index < blocks_.size(); ++index) {
        if (!isProse(blocks_[index].source)) {
            auto* well = static_cast<CodeWellView*>(blocks_[index].view);
            const bool above = continues(blocks_[index].source);
            const bool below = index + 1 < blocks_.size() && continues(blocks_[index + 1].source);
            if (well->setJoins(above, below)) {
                heights_.resize(blocks_.size());
                heights_.forget(index);
                first = std::min(first, index);
            }
        }
    }
    return first;
}

void ReplyText::clearSelectionsBut(std::size_t index)
{
    for (std::size_t other = 0; other < blocks_.size(); ++other) {
        if (other != index) {
            blocks_[other].text->select(-1, -1);
        }
    }
}

void ReplyText::dragTo(std::size_t from, QPoint global)
{
    if (from >= blocks_.size()) {
        return;
    }
    heightForWidth(width());
    const int y = mapFromGlobal(global).y();
    const auto below = std::ranges::upper_bound(bottoms_, y) - bottoms_.begin();
    const std::size_t to = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(below, 0)), blocks_.size() - 1);
    const bool down = to > from;
    const int anchor = blocks_[from].text->selectionAnchor();
    for (std::size_t index = 0; index < blocks_.size(); ++index) {
        ChatTextView* text = blocks_[index].text;
        const int length = static_cast<int>(text->text().size());
        if (index == from) {
            if (to != from) {
                text->select(anchor, down ? length : 0);
            }
        } else if (index == to) {
            text->select(down ? 0 : length, text->positionAt(text->mapFromGlobal(QPointF(global))));
        } else if (index > std::min(from, to) && index < std::max(from, to)) {
            text->select(0, length);
        } else {
            text->select(-1, -1);
        }
    }
}

QString ReplyText::selectedText() const
{
    // Sections of one block join at a line break, blocks at a blank line.
    QString selected;
    for (const Block& block : blocks_) {
        const QString part = block.text->selectedText();
        if (part.isEmpty()) {
            continue;
        }
        if (!selected.isEmpty()) {
            selected += continues(block.source) ? QStringLiteral("\n") : QStringLiteral("\n\n");
        }
        selected += part;
    }
    return selected;
}

QString ReplyText::wholeCode(std::size_t index) const
{
    // The block's first section, and how many blocks of code come before it.
    while (index > 0 && continues(blocks_[index].source)) {
        --index;
    }
    const auto before = std::count_if(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(index),
        [](const Block& block) { return !isProse(block.source) && !continues(block.source); });
    const std::optional<QString> whole = ChatBlocks::codeBody(text_, static_cast<std::size_t>(before));
    return whole.value_or(std::get<ChatCodeBlock>(blocks_[index].source).body);
}

ChatTextView* ReplyText::caretHolder() const
{
    return caretAt_ && *caretAt_ < blocks_.size() ? blocks_[*caretAt_].text : nullptr;
}

void ReplyText::applyCaret()
{
    const bool reduced = design_.accessibility().reducesMotion();
    const std::optional<QColor> caret = toQColor(NemiPalette::brandText, design_.scheme());
    const bool holds = streaming_ && !blocks_.empty() && isProse(blocks_.back().source);
    const std::optional<std::size_t> holder = holds ? std::optional(blocks_.size() - 1) : std::nullopt;
    // The block that held it before, if it is still there, and the new one.
    for (const std::optional<std::size_t> index : {caretAt_, holder}) {
        if (!index || *index >= blocks_.size()) {
            continue;
        }
        Block& block = blocks_[*index];
        const bool holding = index == holder;
        if (holding != block.text->hasCaret()) {
            heights_.resize(blocks_.size());
            heights_.forget(*index);
            changedFrom(*index);
        }
        block.text->setCaret(holding ? caret : std::nullopt);
        // A blinking caret keeps the text from being selected; a steady one does not.
        block.text->setSelectable(!holding || reduced);
        block.text->setCaretVisible(true);
    }
    caretAt_ = holder;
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
    // A section goes on from the one above as if they were one block.
    return index == 0 || continues(blocks_[index].source) ? 0 : blockSpacing;
}

void ReplyText::paintEvent(QPaintEvent*)
{
    // The blocks out of sight let go of their shaped lines, but the last,
    // where the text goes on; those in sight keep theirs, and are asked
    // again at the next paint.
    heightForWidth(width());
    const QRect shown = shownPart(*this);
    for (auto at = shaping_.begin(); at != shaping_.end();) {
        const std::size_t index = *at;
        const int top = index == 0 ? 0 : bottoms_[index - 1];
        const bool inSight = index < blocks_.size() && top <= shown.bottom() && bottoms_[index] > shown.top();
        if (inSight || index + 1 == blocks_.size()) {
            ++at;
            continue;
        }
        if (index < blocks_.size()) {
            blocks_[index].text->letGoOfShapes();
        }
        at = shaping_.erase(at);
    }
    const auto first = std::ranges::upper_bound(bottoms_, shown.top()) - bottoms_.begin();
    for (auto index = static_cast<std::size_t>(first); index < blocks_.size() && !shown.isEmpty(); ++index) {
        if ((index == 0 ? 0 : bottoms_[index - 1]) > shown.bottom()) {
            break;
        }
        shaping_.insert(index);
    }
}

void ReplyText::changedFrom(std::size_t index)
{
    bottoms_.resize(std::min(bottoms_.size(), index));
    widest_.resize(std::min(widest_.size(), index));
}

int ReplyText::heightForWidth(int width) const
{
    heights_.resize(blocks_.size());
    if (width != heights_.width()) {
        changeWidth(width);
    }
    for (std::size_t index = bottoms_.size(); index < blocks_.size(); ++index) {
        if (!heights_.height(index)) {
            measure(index);
        }
        bottoms_.push_back((index == 0 ? 0 : bottoms_.back()) + spacingAbove(index) + *heights_.height(index));
    }
    return bottoms_.empty() ? 0 : bottoms_.back();
}

void ReplyText::measure(std::size_t index) const
{
    heights_.setMeasured(index, blocks_[index].view->heightForWidth(heights_.width()));
}

void ReplyText::changeWidth(int width) const
{
    heights_.atWidth(width);
    bottoms_.clear();
    // A block never measured is new: it is measured as it comes, the
    // showing of the text in steps bounding what that costs.
    for (std::size_t index = 0; index < blocks_.size(); ++index) {
        if (!heights_.estimate(index)) {
            measure(index);
        }
    }
    for (const std::size_t index : inSight()) {
        if (!heights_.isMeasured(index)) {
            measure(index);
        }
    }
    // The chat follows its end across a change of width: that much of the
    // end is drawn right in the turn of the change.
    int covered = 0;
    for (std::size_t index = blocks_.size(); index-- > 0 && covered < window()->height();) {
        if (!heights_.isMeasured(index)) {
            measure(index);
        }
        covered += *heights_.height(index);
    }
    // What a turn has room for is measured now, so a short reply, or a
    // block at a width it was measured at, is never estimated.
    const auto began = design_.timers().now();
    for (std::optional<std::size_t> next = heights_.firstEstimated();
         next && design_.timers().now() - began < PacedQueue::turnBudget.time; next = heights_.firstEstimated()) {
        measure(*next);
    }
    scheduleSweep();
}

std::vector<std::size_t> ReplyText::inSight() const
{
    const QRect shown = shownPart(*this);
    std::vector<std::size_t> found;
    for (std::size_t index = 0; index < blocks_.size() && !shown.isEmpty(); ++index) {
        if (blocks_[index].view->geometry().intersects(shown)) {
            found.push_back(index);
        }
    }
    return found;
}

void ReplyText::scheduleSweep() const
{
    const bool placing = placing_ && heights_.width() == width();
    if (sweepPosted_ || (!placing && !heights_.firstEstimated())) {
        return;
    }
    sweepPosted_ = true;
    // Posted from a measure too, which changes only what the reply keeps of
    // its blocks; the step itself lays them out and tells the row.
    design_.pacer().post([reply = QPointer<ReplyText>(const_cast<ReplyText*>(this))] {
        if (reply) {
            reply->sweepPosted_ = false;
            reply->sweep();
        }
    });
}

void ReplyText::sweep()
{
    // Measured at the width asked last, as a row out of sight is measured
    // at the transcript's; placed at it when it is the reply's own.
    const int width = heights_.width();
    const int before = heightForWidth(width);
    bool corrected = false;
    bool going = true;
    for (std::optional<std::size_t> next = heights_.firstEstimated(); next && going; next = heights_.firstEstimated()) {
        measure(*next);
        bottoms_.resize(std::min(bottoms_.size(), *next));
        corrected = true;
        going = design_.pacer().continueInTurn();
    }
    const int after = heightForWidth(width);
    if (placing_ && width == this->width()) {
        // Each block is placed once: every block above it is measured by
        // then, so its place holds.
        const std::size_t measured = heights_.firstEstimated().value_or(blocks_.size());
        while (going && placedTo_ < measured) {
            place(placedTo_++);
            going = design_.pacer().continueInTurn();
        }
        placeInSight();
        placing_ = placedTo_ < blocks_.size();
    }
    if (corrected || after != before) {
        updateGeometry();
        Q_EMIT grew();
    }
    scheduleSweep();
}

void ReplyText::placeInSight()
{
    // What a person sees now, and the end, where the chat follows its text
    // across a change of width: blocks placed there, or left there by the
    // width before, are placed now.
    const QRect shown = shownPart(*this);
    const int bottom = bottoms_.empty() ? 0 : bottoms_.back();
    const QRect end(0, bottom - window()->height(), width(), window()->height());
    for (std::size_t index = placedTo_; index < blocks_.size(); ++index) {
        const QRect at = blocks_[index].view->geometry();
        if (at.intersects(shown) || at.intersects(end) || blockRect(index).intersects(shown)
            || blockRect(index).intersects(end)) {
            place(index);
        }
    }
}

QRect ReplyText::blockRect(std::size_t index) const
{
    const int top = (index == 0 ? 0 : bottoms_[index - 1]) + spacingAbove(index);
    return {0, top, width(), bottoms_[index] - top};
}

void ReplyText::place(std::size_t index)
{
    blocks_[index].view->setGeometry(blockRect(index));
}

int ReplyText::naturalWidth() const
{
    for (std::size_t index = widest_.size(); index < blocks_.size(); ++index) {
        const Block& block = blocks_[index];
        const int width = isProse(block.source) ? block.text->naturalWidth() + 1
                                                : static_cast<const CodeWellView*>(block.view)->naturalWidth();
        widest_.push_back(std::max(index == 0 ? 1 : widest_.back(), width));
    }
    return widest_.empty() ? 1 : widest_.back();
}

void ReplyText::layOut()
{
    // Only a new width moves the blocks: each change of the text lays out
    // the blocks it changed, and a new height moves none. At a new width the
    // blocks in sight are placed at once, the rest in steps, each once.
    if (width() == laidOutWidth_) {
        return;
    }
    laidOutWidth_ = width();
    heightForWidth(width());
    placedTo_ = 0;
    placing_ = true;
    placeInSight();
    // What a turn has room for is placed now: a short reply all of it.
    const auto began = design_.timers().now();
    const std::size_t measured = heights_.firstEstimated().value_or(blocks_.size());
    while (placedTo_ < measured && design_.timers().now() - began < PacedQueue::turnBudget.time) {
        place(placedTo_++);
    }
    placing_ = placedTo_ < blocks_.size();
    scheduleSweep();
    updateGeometry();
}

void ReplyText::layOutFrom(std::size_t first)
{
    laidOutWidth_ = width();
    heightForWidth(width());
    for (std::size_t index = first; index < blocks_.size(); ++index) {
        place(index);
    }
    // Placed where they stay while the blocks above them are measured.
    placedTo_ = std::min(placedTo_, blocks_.size());
    if (!placing_ || placedTo_ >= first) {
        placedTo_ = std::min(blocks_.size(), heights_.firstEstimated().value_or(blocks_.size()));
        placing_ = placedTo_ < blocks_.size();
    }
    scheduleSweep();
    updateGeometry();
}

} // namespace nemi
