#include "ui/chat/ChatTextView.h"

#include "ui/design/ShownPart.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLine>
#include <QUrl>

#include <algorithm>
#include <cmath>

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

// A part's lines as laid out: where each starts in the part, how long it is
// and where its top is.
struct ShownLine {
    int start = 0;
    int length = 0;
    double top = 0;
    bool operator==(const ShownLine&) const = default;
};

std::vector<ShownLine> linesOf(const QTextLayout& layout)
{
    std::vector<ShownLine> lines;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        lines.push_back({line.textStart(), line.textLength(), line.y()});
    }
    return lines;
}

// How many parts at the end of the text keep their shaped lines once laid
// out: about a window's height of text.
constexpr std::size_t keptAtEnd = 3;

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
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred, QSizePolicy::Label));
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild(true);
}

ChatTextView::~ChatTextView() = default;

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

qsizetype ChatTextView::keptLength() const
{
    const QString& text = text_.text;
    const qsizetype most = std::min(shown_.size(), text.size());
    qsizetype kept = std::mismatch(shown_.begin(), shown_.begin() + most, text.begin()).first - shown_.begin();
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
    kept = std::max<qsizetype>(kept, 0);
    // Never keep half of a surrogate pair.
    if (kept > 0 && text[kept - 1].isHighSurrogate()) {
        --kept;
    }
    return kept;
}

QList<QTextLayout::FormatRange> ChatTextView::formatsOf(const TextPart& range, bool last) const
{
    QList<QTextLayout::FormatRange> formats;
    // Spans nest, the outer one first: the layout merges the formats of
    // every span over a character in that order.
    for (const StyledSpan& span : text_.spans) {
        if (span.start >= range.end) {
            break;
        }
        const qsizetype from = std::max(span.start, range.start);
        const qsizetype to = std::min(span.start + span.length, range.end);
        if (to > from) {
            QTextCharFormat format;
            applyStyle(format, span, look_);
            formats.append({static_cast<int>(from - range.start), static_cast<int>(to - from), format});
        }
    }
    if (last && caretColor_) {
        QTextCharFormat caret;
        caret.setForeground(*caretColor_);
        formats.append({static_cast<int>(range.end - range.start), static_cast<int>(caretText.size()), caret});
    }
    return formats;
}

void ChatTextView::rebuild(bool restyled)
{
    const qsizetype kept = restyled ? 0 : keptLength();
    const std::size_t first = cuts_.cut(text_.text, kept);
    const std::vector<TextPart>& ranges = cuts_.parts();
    // The lines of the last part, where a streamed piece lands, as painted.
    std::vector<ShownLine> linesBefore;
    const bool lastChanged = first + 1 == parts_.size() && first + 1 == ranges.size();
    if (!restyled && lastChanged && parts_[first].layout && heights_.width == width()) {
        linesBefore = linesOf(*parts_[first].layout);
    }
    for (auto at = shaped_.lower_bound(first); at != shaped_.end();) {
        parts_[*at].layout.reset();
        at = shaped_.erase(at);
    }
    parts_.resize(first);
    parts_.resize(ranges.size());
    for (std::size_t index = first; index < ranges.size(); ++index) {
        parts_[index].formats = formatsOf(ranges[index], index + 1 == ranges.size());
    }
    for (Heights* heights : {&heights_, &other_}) {
        heights->bottoms.resize(std::min(heights->bottoms.size(), first));
    }
    shown_ = text_.text;
    shownSpans_ = text_.spans;
    updateGeometry();
    if (!isVisible()) {
        return;
    }
    // What is above the first changed part is left as painted, and, when
    // a streamed piece changed the last part, what is above the first line
    // in it that may look different. Nothing is laid out for it that a
    // paint would not lay out: a view not yet measured is painted whole.
    const std::vector<double>& bottoms = heights_.bottoms;
    double top = 0;
    if (heights_.width == width() && first <= bottoms.size()) {
        top = first == 0 ? 0 : bottoms[first - 1];
        if (!linesBefore.empty()) {
            const std::vector<ShownLine> after = linesOf(shapedLayout(first));
            top += firstChangedLineTop(linesBefore, after, kept - ranges[first].start).value_or(0);
        }
    }
    const int from = static_cast<int>(std::floor(top));
    update(QRect(0, from, width(), std::max(0, height() - from)));
}

std::unique_ptr<QTextLayout> ChatTextView::layOut(std::size_t index, int width, bool keep) const
{
    const std::vector<TextPart>& ranges = cuts_.parts();
    const bool last = index + 1 == ranges.size();
    QString shown = TextParts::shown(text_.text, ranges[index]);
    if (last && caretColor_) {
        shown += caretText;
    }
    auto layout = std::make_unique<QTextLayout>(shown, look_.font);
    layout->setFormats(parts_[index].formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A part holds paragraphs of one direction: one that reads right to
    // left starts at the right.
    const bool rightToLeft = startsRightToLeft(shown);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(keep);
    layout->beginLayout();
    double y = 0;
    // The layout sums the unwrapped widths of its lines as it lays them
    // out: a line the part's own line breaks end is as wide as what was
    // added since the one before.
    double widest = 0;
    double before = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height() + look_.lineSpacing;
        const int end = line.textStart() + line.textLength();
        if (end > 0 && shown[end - 1] == QChar::LineSeparator) {
            widest = std::max(widest, layout->maximumWidth() - before);
            before = layout->maximumWidth();
        }
    }
    layout->endLayout();
    parts_[index].naturalWidth = std::max(widest, layout->maximumWidth() - before);
    return layout;
}

void ChatTextView::followWidth() const
{
    if (heights_.width == width()) {
        return;
    }
    // The view was resized: a width measured before may be the new one, and
    // no kept layout is at the new width.
    std::swap(heights_, other_);
    if (heights_.width != width()) {
        heights_ = {width(), {}};
    }
    for (const std::size_t index : shaped_) {
        parts_[index].layout.reset();
    }
    shaped_.clear();
}

const std::vector<double>& ChatTextView::bottomsAt(int width) const
{
    followWidth();
    const bool atViewWidth = width == heights_.width;
    if (!atViewWidth && other_.width != width) {
        other_ = {width, {}};
    }
    Heights& heights = atViewWidth ? heights_ : other_;
    for (std::size_t index = heights.bottoms.size(); index < parts_.size(); ++index) {
        std::unique_ptr<QTextLayout> made;
        const QTextLayout* layout = atViewWidth ? parts_[index].layout.get() : nullptr;
        if (!layout) {
            // The last parts are where the text goes on, and what a chat
            // at its bottom shows: they keep their glyphs, until a paint
            // finds them out of view.
            const bool keep = atViewWidth && index + keptAtEnd >= parts_.size();
            made = layOut(index, width, keep);
            layout = made.get();
            if (keep) {
                parts_[index].layout = std::move(made);
                shaped_.insert(index);
            }
        }
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        const double bottom = last.y() + last.height() + look_.lineSpacing;
        heights.bottoms.push_back((index == 0 ? 0 : heights.bottoms.back()) + bottom);
    }
    return heights.bottoms;
}

double ChatTextView::topOf(std::size_t index) const
{
    return index == 0 ? 0 : bottomsAt(width())[index - 1];
}

std::size_t ChatTextView::partAt(double y) const
{
    const std::vector<double>& bottoms = bottomsAt(width());
    const auto found = std::ranges::upper_bound(bottoms, y);
    return std::min(static_cast<std::size_t>(found - bottoms.begin()), bottoms.size() - 1);
}

QTextLayout& ChatTextView::shapedLayout(std::size_t index) const
{
    followWidth();
    if (!parts_[index].layout) {
        parts_[index].layout = layOut(index, width(), true);
        shaped_.insert(index);
    }
    return *parts_[index].layout;
}

void ChatTextView::keepOnly(const QRect& inView) const
{
    for (auto at = shaped_.begin(); at != shaped_.end();) {
        const std::size_t index = *at;
        const bool shown = topOf(index) <= inView.bottom() && bottomsAt(width())[index] > inView.top() && !inView.isEmpty();
        if (shown || index + 1 == parts_.size()) {
            ++at;
            continue;
        }
        parts_[index].layout.reset();
        at = shaped_.erase(at);
    }
}

void ChatTextView::letGoOfShapes()
{
    for (const std::size_t index : shaped_) {
        parts_[index].layout.reset();
    }
    shaped_.clear();
}

int ChatTextView::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(bottomsAt(std::max(1, width)).back()));
}

int ChatTextView::naturalWidth() const
{
    bottomsAt(width());
    double widest = 0;
    for (const Part& part : parts_) {
        widest = std::max(widest, part.naturalWidth);
    }
    return static_cast<int>(std::ceil(widest));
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
    const std::size_t last = parts_.size() - 1;
    const QTextLayout& layout = shapedLayout(last);
    // The caret's glyph is the last character.
    const int position = static_cast<int>(layout.text().size() - 1);
    const QTextLine line = layout.lineForTextPosition(position);
    if (!line.isValid()) {
        return std::nullopt;
    }
    const double left = line.cursorToX(position);
    const double right = line.cursorToX(position + 1);
    return QRectF(left, topOf(last) + line.y(), right - left, line.height());
}

QString ChatTextView::selectedText() const
{
    if (anchor_ < 0 || anchor_ == cursor_) {
        return {};
    }
    // Positions are the text's: the spaces and line breaks the parts were
    // cut at come as they are written.
    const qsizetype from = std::min(anchor_, cursor_);
    const qsizetype to = std::min<qsizetype>(std::max(anchor_, cursor_), text_.text.size());
    return text_.text.sliced(from, std::max<qsizetype>(0, to - from));
}

void ChatTextView::select(int anchor, int cursor)
{
    if (anchor == anchor_ && cursor == cursor_) {
        return;
    }
    anchor_ = anchor;
    cursor_ = cursor;
    update();
}

std::optional<QString> ChatTextView::linkAt(QPointF point) const
{
    const std::vector<double>& bottoms = bottomsAt(width());
    if (point.y() < 0 || point.y() >= bottoms.back()) {
        return std::nullopt;
    }
    const std::size_t index = partAt(point.y());
    const QTextLayout& layout = shapedLayout(index);
    const double y = point.y() - topOf(index);
    for (int number = 0; number < layout.lineCount(); ++number) {
        const QTextLine line = layout.lineAt(number);
        if (y < line.y() || y >= line.y() + line.height()) {
            continue;
        }
        if (!line.naturalTextRect().contains(point.x(), y)) {
            return std::nullopt;
        }
        const TextPart& range = cuts_.parts()[index];
        const qsizetype at = range.start + line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        if (at >= range.end) {
            return std::nullopt;
        }
        for (const StyledSpan& span : text_.spans) {
            if (span.start > at) {
                break;
            }
            if (span.style == StyledSpan::Style::link && at < span.start + span.length) {
                return span.target;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

int ChatTextView::positionAt(QPointF point) const
{
    const std::size_t index = partAt(point.y());
    const QTextLayout& layout = shapedLayout(index);
    const double y = point.y() - topOf(index);
    QTextLine line = layout.lineAt(layout.lineCount() - 1);
    for (int number = 0; number < layout.lineCount(); ++number) {
        const QTextLine at = layout.lineAt(number);
        if (y < at.y() + at.height() + look_.lineSpacing) {
            line = at;
            break;
        }
    }
    const TextPart& range = cuts_.parts()[index];
    const qsizetype inPart = std::clamp<qsizetype>(line.xToCursor(point.x()), 0, range.end - range.start);
    return static_cast<int>(range.start + inPart);
}

void ChatTextView::open(const QString& target) const
{
    // Checked again at the click: only web and mail addresses ever leave.
    if (InlineMarkdown::isOpenableLink(target)) {
        QDesktopServices::openUrl(QUrl(target));
    }
}

void ChatTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(look_.ink);
    const QRect exposed = event->rect();
    if (!caretVisible_) {
        if (const std::optional<QRectF> caret = caretRect()) {
            painter.setClipRegion(event->region().subtracted(QRegion(caret->toAlignedRect())));
        }
    }
    const bool selects = anchor_ >= 0 && anchor_ != cursor_;
    const qsizetype from = std::min(anchor_, cursor_);
    const qsizetype to = std::max(anchor_, cursor_);
    const std::vector<double>& bottoms = bottomsAt(width());
    for (std::size_t index = partAt(exposed.top()); index < bottoms.size() && topOf(index) <= exposed.bottom();
         ++index) {
        QList<QTextLayout::FormatRange> selection;
        const TextPart& range = cuts_.parts()[index];
        // Past the part's end, the selection takes in the break after it.
        const qsizetype start = std::max(from, range.start);
        const qsizetype end = std::min(to, range.next);
        if (selects && end > start) {
            QTextCharFormat format;
            format.setBackground(look_.selection);
            format.setForeground(look_.selectedInk);
            selection.append({static_cast<int>(start - range.start), static_cast<int>(end - start), format});
        }
        shapedLayout(index).draw(&painter, QPointF(0, topOf(index)), selection, exposed);
    }
    keepOnly(shownPart(*this));
}

void ChatTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWidth();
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
        Q_EMIT pressed();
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
        Q_EMIT draggedTo(event->globalPosition().toPoint());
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
    const QString selected = event->matches(QKeySequence::Copy) ? (copier_ ? copier_() : selectedText()) : QString();
    if (!selected.isEmpty()) {
        QGuiApplication::clipboard()->setText(selected);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace nemi
