#include "ui/chat/ChatTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <set>

namespace nemi {

namespace {

void applyStyle(QTextCharFormat& format, const StyledSpan& span, const ChatTextView::Look& look)
{
    switch (span.style) {
    case StyledSpan::Style::emphasis:
        format.setFontItalic(true);
        break;
    case StyledSpan::Style::strong:
        format.setFontWeight(QFont::Bold);
        break;
    case StyledSpan::Style::code:
        format.setFontFamilies(look.monoFont.families());
        format.setFontFixedPitch(true);
        format.setProperty(QTextFormat::FontPixelSize, look.monoFont.pixelSize());
        format.setBackground(look.codeFill);
        break;
    case StyledSpan::Style::strikethrough:
        format.setFontStrikeOut(true);
        break;
    case StyledSpan::Style::link:
        format.setAnchor(true);
        format.setAnchorHref(span.target);
        format.setForeground(look.link);
        format.setFontUnderline(true);
        break;
    }
}

// The lines of the paragraph holding a position, as laid out now: where each
// starts in the document, how long it is and where its top is.
struct ShownLine {
    int start = 0;
    int length = 0;
    double top = 0;
    bool operator==(const ShownLine&) const = default;
};

std::vector<ShownLine> linesAround(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout) {
        return {};
    }
    const double top = document.documentLayout()->blockBoundingRect(block).top();
    std::vector<ShownLine> lines;
    for (int index = 0; index < layout->lineCount(); ++index) {
        const QTextLine line = layout->lineAt(index);
        lines.push_back({block.position() + line.textStart(), line.textLength(), top + line.y()});
    }
    return lines;
}

// Where the first line that may look different begins, if known: lines that
// end before the first changed character and start and end where they did
// are drawn as before.
std::optional<double> firstChangedLineTop(const std::vector<ShownLine>& before, const std::vector<ShownLine>& after,
    qsizetype kept)
{
    for (std::size_t index = 0; index < after.size(); ++index) {
        if (index >= before.size() || before[index] != after[index]
            || after[index].start + after[index].length >= kept) {
            return after[index].top;
        }
    }
    return std::nullopt;
}

// Wide enough for any paragraph's unwrapped line, and within what a
// layout's fixed-point widths hold.
constexpr double unboundedWidth = 8e6;

} // namespace

const QString ChatTextView::caretText = QStringLiteral(" \u258D");

ChatTextView::ChatTextView(QWidget* parent) : QWidget(parent)
{
    document_.setDocumentMargin(0);
    document_.setUndoRedoEnabled(false);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred, QSizePolicy::Label));
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool ChatTextView::setContent(const SpannedText& text, const Look& look)
{
    if (text == text_ && look == look_) {
        return false;
    }
    const bool restyled = look != look_;
    text_ = text;
    look_ = look;
    anchor_ = cursor_ = -1;
    rebuild(restyled);
    return true;
}

void ChatTextView::setCaret(std::optional<QColor> color)
{
    if (color == caretColor_) {
        return;
    }
    caretColor_ = color;
    rebuild(false);
}

void ChatTextView::setCaretVisible(bool visible)
{
    if (visible == caretVisible_) {
        return;
    }
    caretVisible_ = visible;
    if (const std::optional<QRectF> caret = caretRect()) {
        update(caret->toAlignedRect());
    }
}

void ChatTextView::setSelectable(bool selectable)
{
    if (selectable == selectable_) {
        return;
    }
    selectable_ = selectable;
    if (!selectable) {
        anchor_ = cursor_ = -1;
        update();
    }
}

qsizetype ChatTextView::keptLength(const QString& shown) const
{
    const qsizetype most = std::min(shown_.size(), shown.size());
    qsizetype kept = std::mismatch(shown_.begin(), shown_.begin() + most, shown.begin()).first - shown_.begin();
    // Spans are ordered by start, so past the first one that changed none
    // that starts earlier can differ: the text before the earliest start
    // among the rest is styled as before.
    const std::vector<StyledSpan>& spans = text_.spans;
    const auto [oldRest, freshRest] = std::mismatch(shownSpans_.begin(), shownSpans_.end(), spans.begin(), spans.end());
    for (auto span = oldRest; span != shownSpans_.end(); ++span) {
        kept = std::min(kept, span->start);
    }
    for (auto span = freshRest; span != spans.end(); ++span) {
        kept = std::min(kept, span->start);
    }
    if (caretColor_ != shownCaret_) {
        kept = std::min(kept, text_.text.size());
    }
    kept = std::max<qsizetype>(kept, 0);
    // Never keep half of a surrogate pair.
    if (kept > 0 && shown[kept - 1].isHighSurrogate()) {
        --kept;
    }
    return kept;
}

std::vector<ChatTextView::Run> ChatTextView::runsFrom(qsizetype from) const
{
    QTextCharFormat base;
    base.setFont(look_.font);
    base.setForeground(look_.ink);

    // Spans nest: each piece between two span edges takes the formats of
    // every span over it, the outer one first. Only the spans that reach
    // past the position matter.
    const qsizetype length = text_.text.size();
    std::vector<const StyledSpan*> over;
    std::set<qsizetype> edges{from, length};
    for (const StyledSpan& span : text_.spans) {
        const qsizetype start = std::clamp<qsizetype>(span.start, 0, length);
        const qsizetype end = std::clamp<qsizetype>(span.start + span.length, 0, length);
        if (end > from) {
            over.push_back(&span);
            edges.insert(std::max(start, from));
            edges.insert(end);
        }
    }
    std::vector<Run> runs;
    for (auto edge = edges.begin(); std::next(edge) != edges.end(); ++edge) {
        const qsizetype start = *edge;
        const qsizetype end = *std::next(edge);
        QTextCharFormat format = base;
        for (const StyledSpan* span : over) {
            if (span->start <= start && end <= span->start + span->length) {
                applyStyle(format, *span, look_);
            }
        }
        runs.push_back({end, format});
    }
    if (caretColor_) {
        QTextCharFormat caret = base;
        caret.setForeground(*caretColor_);
        runs.push_back({length + caretText.size(), caret});
    }
    return runs;
}

void ChatTextView::cutParts(const QString& shown, qsizetype from)
{
    std::erase_if(partBreaks_, [from](qsizetype at) { return at >= from; });
    // Where the part holding the position began: after the last line break
    // or part break before it.
    const qsizetype lastBreak = partBreaks_.empty() ? -1 : partBreaks_.back();
    qsizetype partStart = lastBreak + 1;
    if (from > partStart) {
        const qsizetype newline = QStringView(shown).sliced(partStart, from - partStart).lastIndexOf(u'\n');
        if (newline >= 0) {
            partStart += newline + 1;
        }
    }
    // The caret's space never breaks.
    const qsizetype end = text_.text.size();
    for (qsizetype at = from; at < end; ++at) {
        const QChar c = shown[at];
        if (c == u'\n') {
            partStart = at + 1;
        } else if (c == u' ' && at - partStart >= partLength) {
            partBreaks_.push_back(at);
            partStart = at + 1;
        }
    }
}

void ChatTextView::rebuild(bool restyled)
{
    const QString shown = caretColor_ ? text_.text + caretText : text_.text;
    // The document folds "\r\n" into one paragraph break, so with a '\r' its
    // positions are not the text's: such text is filled afresh.
    const bool afresh = restyled || shown.contains(u'\r') || shown_.contains(u'\r');
    if (afresh) {
        document_.clear();
        document_.setDefaultFont(look_.font);
        paragraphWidths_.clear();
    }
    QTextCursor cursor(&document_);
    const qsizetype kept = afresh ? 0 : keptLength(shown);
    const std::vector<Run> fresh = runsFrom(kept);
    cutParts(shown, kept);
    const bool sameWidth = document_.textWidth() == width();
    const std::vector<ShownLine> linesBefore =
        afresh || !sameWidth ? std::vector<ShownLine>() : linesAround(document_, static_cast<int>(kept));
    // The paragraphs before the changed one keep their measured widths.
    const int firstChanged = document_.findBlock(static_cast<int>(kept)).blockNumber();
    if (firstChanged >= 0 && static_cast<std::size_t>(firstChanged) < paragraphWidths_.size()) {
        paragraphWidths_.resize(static_cast<std::size_t>(firstChanged));
    }
    // The new text, its part breaks as paragraph breaks: one character for
    // one, so the document's positions stay the text's.
    QString added = shown.sliced(kept);
    for (auto at = std::ranges::lower_bound(partBreaks_, kept); at != partBreaks_.end(); ++at) {
        added[*at - kept] = u'\n';
    }
    // One edit, so the document is laid out once, not once per run.
    cursor.beginEditBlock();
    if (afresh) {
        QTextBlockFormat block;
        if (look_.lineSpacing > 0) {
            block.setLineHeight(look_.lineSpacing, QTextBlockFormat::LineDistanceHeight);
        }
        cursor.setBlockFormat(block);
    } else {
        cursor.setPosition(static_cast<int>(kept));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    qsizetype from = kept;
    for (const Run& run : fresh) {
        if (from < run.end) {
            cursor.insertText(QStringView(added).sliced(from - kept, run.end - from).toString(), run.format);
        }
        from = run.end;
    }
    // The last paragraph, where streamed pieces land, keeps its shaped
    // glyphs: measuring it, placing the caret and painting it reuse them
    // instead of shaping it again each time. The ones above let theirs go,
    // so memory follows the text, not its glyphs.
    const QTextBlock last = document_.lastBlock();
    for (QTextBlock block = document_.findBlock(static_cast<int>(kept)).previous(); block.isValid() && block != last;
         block = block.next()) {
        block.layout()->setCacheEnabled(false);
    }
    last.layout()->setCacheEnabled(true);
    cursor.endEditBlock();
    shown_ = shown;
    shownSpans_ = text_.spans;
    shownCaret_ = caretColor_;
    measured_.reset();
    fitWidth(width());
    updateGeometry();
    // A streamed piece mostly changes the last line or two: what is above
    // them is left as painted.
    const std::optional<double> changedTop = linesBefore.empty()
        ? std::nullopt
        : firstChangedLineTop(linesBefore, linesAround(document_, static_cast<int>(kept)), kept);
    const int top = static_cast<int>(std::floor(changedTop.value_or(0)));
    update(QRect(0, top, width(), std::max(0, height() - top)));
}

void ChatTextView::fitWidth(int width) const
{
    if (document_.textWidth() != width) {
        document_.setTextWidth(width);
    }
}

int ChatTextView::heightForWidth(int width) const
{
    // A hidden view gets its resize event only as it shows: the document
    // follows its width from here too.
    fitWidth(this->width());
    if (width == document_.textWidth()) {
        return static_cast<int>(std::ceil(document_.size().height()));
    }
    // Another width lays every paragraph out twice, there and back: once
    // per change of the text is enough.
    if (!measured_ || measured_->first != width) {
        fitWidth(width);
        measured_ = {width, static_cast<int>(std::ceil(document_.size().height()))};
        fitWidth(this->width());
    }
    return measured_->second;
}

int ChatTextView::naturalWidth() const
{
    QTextBlock block = document_.findBlockByNumber(static_cast<int>(paragraphWidths_.size()));
    for (; block.isValid(); block = block.next()) {
        // Shaped on its own, unwrapped, with its characters' formats.
        QList<QTextLayout::FormatRange> formats;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            formats.append({piece.position() - block.position(), piece.length(), piece.charFormat()});
        }
        QTextLayout layout(block.text(), document_.defaultFont());
        layout.setFormats(formats);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        double widest = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(unboundedWidth);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        paragraphWidths_.push_back(widest);
    }
    const auto widest = std::ranges::max_element(paragraphWidths_);
    return widest == paragraphWidths_.end() ? 0 : static_cast<int>(std::ceil(*widest));
}

QSize ChatTextView::sizeHint() const
{
    const int width = std::max(this->width(), 1);
    return {width, heightForWidth(width)};
}

std::optional<QRectF> ChatTextView::caretRect() const
{
    if (!caretColor_) {
        return std::nullopt;
    }
    fitWidth(width());
    // The caret's glyph is the document's last character.
    const int position = static_cast<int>(text_.text.size() + caretText.size() - 1);
    const QTextBlock block = document_.findBlock(position);
    const QTextLayout* layout = block.layout();
    if (!layout) {
        return std::nullopt;
    }
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid()) {
        return std::nullopt;
    }
    const QRectF box = document_.documentLayout()->blockBoundingRect(block);
    const double left = line.cursorToX(inBlock);
    const double right = line.cursorToX(inBlock + 1);
    return QRectF(box.left() + left, box.top() + line.y(), right - left, line.height());
}

QString ChatTextView::selectedText() const
{
    if (anchor_ < 0 || anchor_ == cursor_) {
        return {};
    }
    if (!shown_.contains(u'\r')) {
        // The document's positions are the text's; the spaces shown as
        // line breaks stay spaces.
        const qsizetype from = std::min(anchor_, cursor_);
        const qsizetype to = std::min<qsizetype>(std::max(anchor_, cursor_), text_.text.size());
        return text_.text.sliced(from, std::max<qsizetype>(0, to - from));
    }
    QTextCursor selection(&document_);
    selection.setPosition(anchor_);
    selection.setPosition(cursor_, QTextCursor::KeepAnchor);
    // Paragraph separators become line breaks.
    return selection.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

std::optional<QString> ChatTextView::linkAt(QPointF point) const
{
    const QString target = document_.documentLayout()->anchorAt(point);
    return target.isEmpty() ? std::nullopt : std::optional(target);
}

int ChatTextView::positionAt(QPointF point) const
{
    const int position = document_.documentLayout()->hitTest(point, Qt::FuzzyHit);
    return std::clamp(position, 0, static_cast<int>(text_.text.size()));
}

void ChatTextView::open(const QString& target) const
{
    // Checked again at the click: only web and mail addresses ever leave.
    if (InlineMarkdown::isOpenableLink(target)) {
        QDesktopServices::openUrl(QUrl(target));
    }
}

void ChatTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, look_.ink);
    if (anchor_ >= 0 && anchor_ != cursor_) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(&document_);
        selection.cursor.setPosition(anchor_);
        selection.cursor.setPosition(cursor_, QTextCursor::KeepAnchor);
        selection.format.setBackground(look_.selection);
        selection.format.setForeground(look_.selectedInk);
        context.selections.append(selection);
    }
    if (!caretVisible_) {
        if (const std::optional<QRectF> caret = caretRect()) {
            painter.setClipRegion(QRegion(rect()).subtracted(QRegion(caret->toAlignedRect())));
        }
    }
    document_.documentLayout()->draw(&painter, context);
}

void ChatTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitWidth(width());
}

void ChatTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressedLink_ = linkAt(event->position());
    dragged_ = false;
    if (selectable_) {
        anchor_ = cursor_ = positionAt(event->position());
        setFocus(Qt::MouseFocusReason);
        update();
    }
    event->accept();
}

void ChatTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        setCursor(linkAt(event->position()) ? Qt::PointingHandCursor
                : selectable_              ? Qt::IBeamCursor
                                           : Qt::ArrowCursor);
        return;
    }
    if (selectable_ && anchor_ >= 0) {
        const int position = positionAt(event->position());
        if (position != cursor_) {
            cursor_ = position;
            dragged_ = true;
            update();
        }
    }
    event->accept();
}

void ChatTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const std::optional<QString> pressed = std::exchange(pressedLink_, std::nullopt);
    if (pressed && !dragged_ && linkAt(event->position()) == pressed) {
        open(*pressed);
    }
    event->accept();
}

void ChatTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) && !selectedText().isEmpty()) {
        QGuiApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace nemi
