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

// How much of the shown text, with its runs, the new one keeps unchanged.
template<typename Run>
qsizetype keptLength(const QString& old, const std::vector<Run>& oldRuns, const QString& fresh,
    const std::vector<Run>& freshRuns)
{
    const qsizetype most = std::min(old.size(), fresh.size());
    qsizetype same = 0;
    while (same < most && old[same] == fresh[same]) {
        ++same;
    }
    // Never keep half of a surrogate pair.
    if (same > 0 && old[same - 1].isHighSurrogate()) {
        --same;
    }
    qsizetype position = 0;
    std::size_t inOld = 0;
    std::size_t inFresh = 0;
    while (position < same) {
        if (oldRuns[inOld].format != freshRuns[inFresh].format) {
            return position;
        }
        position = std::min({oldRuns[inOld].end, freshRuns[inFresh].end, same});
        inOld += oldRuns[inOld].end == position ? 1 : 0;
        inFresh += freshRuns[inFresh].end == position ? 1 : 0;
    }
    return same;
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

std::vector<ChatTextView::Run> ChatTextView::runs() const
{
    QTextCharFormat base;
    base.setFont(look_.font);
    base.setForeground(look_.ink);

    // Spans nest: each piece between two span edges takes the formats of
    // every span over it, the outer one first.
    const qsizetype length = text_.text.size();
    std::set<qsizetype> edges{0, length};
    for (const StyledSpan& span : text_.spans) {
        edges.insert(std::clamp<qsizetype>(span.start, 0, length));
        edges.insert(std::clamp<qsizetype>(span.start + span.length, 0, length));
    }
    std::vector<Run> runs;
    for (auto edge = edges.begin(); std::next(edge) != edges.end(); ++edge) {
        const qsizetype from = *edge;
        const qsizetype to = *std::next(edge);
        QTextCharFormat format = base;
        for (const StyledSpan& span : text_.spans) {
            if (span.start <= from && to <= span.start + span.length) {
                applyStyle(format, span, look_);
            }
        }
        runs.push_back({to, format});
    }
    if (caretColor_) {
        QTextCharFormat caret = base;
        caret.setForeground(*caretColor_);
        runs.push_back({length + caretText.size(), caret});
    }
    return runs;
}

void ChatTextView::rebuild(bool restyled)
{
    const QString shown = caretColor_ ? text_.text + caretText : text_.text;
    std::vector<Run> fresh = runs();
    // The document folds "\r\n" into one paragraph break, so with a '\r' its
    // positions are not the text's: such text is filled afresh.
    const bool afresh = restyled || shown.contains(u'\r') || shown_.contains(u'\r');
    if (afresh) {
        document_.clear();
        document_.setDefaultFont(look_.font);
    }
    QTextCursor cursor(&document_);
    const qsizetype keeps = afresh ? 0 : keptLength(shown_, shownRuns_, shown, fresh);
    const bool sameWidth = document_.textWidth() == width();
    const std::vector<ShownLine> linesBefore =
        afresh || !sameWidth ? std::vector<ShownLine>() : linesAround(document_, static_cast<int>(keeps));
    // One edit, so the document is laid out once, not once per run.
    cursor.beginEditBlock();
    qsizetype kept = 0;
    if (afresh) {
        QTextBlockFormat block;
        if (look_.lineSpacing > 0) {
            block.setLineHeight(look_.lineSpacing, QTextBlockFormat::LineDistanceHeight);
        }
        cursor.setBlockFormat(block);
    } else {
        kept = keeps;
        cursor.setPosition(static_cast<int>(kept));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    qsizetype from = 0;
    for (const Run& run : fresh) {
        const qsizetype start = std::max(from, kept);
        if (start < run.end) {
            cursor.insertText(shown.sliced(start, run.end - start), run.format);
        }
        from = run.end;
    }
    // The paragraphs keep their shaped glyphs: measuring at another width,
    // placing the caret and painting then reuse them instead of shaping the
    // text again each time.
    for (QTextBlock block = document_.findBlock(static_cast<int>(kept)); block.isValid(); block = block.next()) {
        block.layout()->setCacheEnabled(true);
    }
    cursor.endEditBlock();
    shown_ = shown;
    shownRuns_ = std::move(fresh);
    naturalWidth_.reset();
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
    fitWidth(width);
    const int height = static_cast<int>(std::ceil(document_.size().height()));
    fitWidth(this->width());
    return height;
}

int ChatTextView::naturalWidth() const
{
    if (!naturalWidth_) {
        document_.setTextWidth(-1);
        naturalWidth_ = static_cast<int>(std::ceil(document_.idealWidth()));
        document_.setTextWidth(width());
    }
    return *naturalWidth_;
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
