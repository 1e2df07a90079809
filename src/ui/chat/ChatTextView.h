#pragma once

#include "core/chat/InlineMarkdown.h"
#include "core/text/TextParts.h"

#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

// One stretch of a chat message drawn as text: its styled spans as formats
// (emphasis, strong, code, strikethrough, links), wrapped to the width,
// selectable with the pointer and copied with the usual key, optionally
// followed by the streaming caret. A click on a link, and only a click,
// opens it: the address is checked again then (http, https or mailto) and
// handed to the desktop's opener; nothing else ever opens one. Used by the
// chat bar and the Chats tab.
//
// The text is laid out in parts (`TextParts`), each on its own, so that what
// a change or a paint costs follows the parts it touches, not the whole
// text: a change lays out again only the parts from the first changed
// character or format on, and a paint draws only the parts in the exposed
// area. The parts in view, and the last one (where streamed pieces land),
// keep their shaped lines, so painting them again shapes nothing; the rest
// keep only their heights and widths, so memory follows the text and what is
// on screen, not the glyphs of the whole text. Positions are the text's own:
// copying gives its characters as they are, the spaces and line breaks the
// parts were cut at included.
class ChatTextView final : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        // Inline code.
        QFont monoFont;
        QColor ink;
        QColor link;
        QColor codeFill;
        QColor selection;
        QColor selectedInk;
        // Space added between lines.
        double lineSpacing = 0;
        bool operator==(const Look&) const = default;
    };

    explicit ChatTextView(QWidget* parent = nullptr);
    ~ChatTextView() override;

    // Lays the text out again only when something in it changed; says whether
    // it did.
    bool setContent(const SpannedText& text, const Look& look);
    const QString& text() const { return text_.text; }

    // The caret after the text, in its colour; none for no caret. A caret
    // that blinks off keeps its room, so the text never moves.
    void setCaret(std::optional<QColor> color);
    void setCaretVisible(bool visible);
    bool hasCaret() const { return caretColor_.has_value(); }
    bool caretVisible() const { return caretColor_ && caretVisible_; }
    // The caret's rectangle in the view, when there is one.
    std::optional<QRectF> caretRect() const;

    // Selection with the pointer and copying; links work either way.
    void setSelectable(bool selectable);
    bool isSelectable() const { return selectable_; }
    QString selectedText() const;
    // The selection from one position of the text to another, as a drag
    // that began in another view of the same answer sets it.
    void select(int anchor, int cursor);
    // Where a drag that began here started; -1 with none.
    int selectionAnchor() const { return anchor_; }
    // The position of the text nearest a point of the view.
    int positionAt(QPointF point) const;
    // What the copy key gives, when the view is one of several that a
    // selection may run across; else the view's own selection.
    void setCopier(std::function<QString()> copier) { copier_ = std::move(copier); }

    // The link's address under a point of the view, if any.
    std::optional<QString> linkAt(QPointF point) const;

    // The width the text takes unwrapped (its widest part's longest line).
    int naturalWidth() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // How many parts keep their shaped lines now.
    std::size_t shapedParts() const { return shaped_.size(); }
    // Lets go of every part's shaped lines, for a view out of sight: they
    // are shaped again if it is painted.
    void letGoOfShapes();

    // The caret: a space and U+258D.
    static const QString caretText;

Q_SIGNALS:
    // A press began a selection here.
    void pressed();
    // A drag from here went on to a point of the screen.
    void draggedTo(QPoint global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Part {
        // The spans over the part, and the caret on the last one.
        QList<QTextLayout::FormatRange> formats;
        // Unwrapped; negative until the part is first laid out.
        double naturalWidth = -1;
        // Laid out at the view's width, keeping its glyphs: while the part
        // is in view or the last.
        std::unique_ptr<QTextLayout> layout;
    };
    // The parts' bottoms at one width, measured in order so far.
    struct Heights {
        int width = -1;
        std::vector<double> bottoms;
    };

    // Brings the parts to the text, spans and caret from the first
    // character whose text or format changed, and repaints from the first
    // line that may look different.
    void rebuild(bool restyled);
    // How much of what the parts show the text, spans and caret keep.
    qsizetype keptLength() const;
    QList<QTextLayout::FormatRange> formatsOf(const TextPart& range, bool last) const;
    // The part laid out at a width; its glyphs kept when asked.
    std::unique_ptr<QTextLayout> layOut(std::size_t index, int width, bool keep) const;
    // Keeps what was measured at the view's width when it changes.
    void followWidth() const;
    // The parts' bottoms at a width, every part measured.
    const std::vector<double>& bottomsAt(int width) const;
    double topOf(std::size_t index) const;
    // The part at a height of the view (the first or last past the ends).
    std::size_t partAt(double y) const;
    // The part's layout at the view's width, kept from now on.
    QTextLayout& shapedLayout(std::size_t index) const;
    // Lets go of the shaped lines of the parts outside the view.
    void keepOnly(const QRect& inView) const;
    void open(const QString& target) const;

    SpannedText text_;
    Look look_;
    std::optional<QColor> caretColor_;
    bool caretVisible_ = true;
    bool selectable_ = true;
    // What the parts show: the text and spans they were made for.
    QString shown_;
    std::vector<StyledSpan> shownSpans_;
    TextParts cuts_;
    mutable std::vector<Part> parts_;
    // At the view's width, and at one other width asked last.
    mutable Heights heights_;
    mutable Heights other_;
    // The parts whose layouts are kept.
    mutable std::set<std::size_t> shaped_;
    int anchor_ = -1;
    int cursor_ = -1;
    std::optional<QString> pressedLink_;
    bool dragged_ = false;
    std::function<QString()> copier_;
};

} // namespace nemi
