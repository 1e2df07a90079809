#pragma once

#include "core/chat/InlineMarkdown.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace nemi {

// One stretch of a chat message drawn as text: its styled spans as formats
// (emphasis, strong, code, strikethrough, links), wrapped to the width,
// selectable with the pointer and copied with the usual key, optionally
// followed by the streaming caret. A click on a link, and only a click,
// opens it: the address is checked again then (http, https or mailto) and
// handed to the desktop's opener; nothing else ever opens one. Used by the
// chat bar and the Chats tab.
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

    // The link's address under a point of the view, if any.
    std::optional<QString> linkAt(QPointF point) const;

    // The width the text takes unwrapped (its longest line). Each paragraph's
    // is kept, so a change measures only the paragraphs from it on.
    int naturalWidth() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The caret: a space and U+258D.
    static const QString caretText;
    // A paragraph longer than this is shown in parts: the first space past
    // each such stretch starts a new line, so no single layout, and no
    // streamed piece landing in it, ever shapes more than about this much.
    static constexpr qsizetype partLength = 2000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A stretch of the document's text in one format.
    struct Run {
        qsizetype end = 0;
        QTextCharFormat format;
    };

    // Brings the document to the text, spans and caret: a new look fills it
    // afresh; otherwise only what follows the first character whose text or
    // format changed is replaced, so a streamed piece re-lays only the
    // paragraph it lands in, not the ones before it.
    void rebuild(bool restyled);
    // How much of what the document holds the text, spans and caret keep.
    qsizetype keptLength(const QString& shown) const;
    // The runs of the text from a position on, caret included.
    std::vector<Run> runsFrom(qsizetype from) const;
    // Where the spaces that start a paragraph's next part are, from a
    // position on: a part runs from a line break or the last such space.
    void cutParts(const QString& shown, qsizetype from);
    // Lays the document out at the width, unless it already is: setting it
    // re-lays every paragraph.
    void fitWidth(int width) const;
    int positionAt(QPointF point) const;
    void open(const QString& target) const;

    SpannedText text_;
    Look look_;
    std::optional<QColor> caretColor_;
    bool caretVisible_ = true;
    bool selectable_ = true;
    mutable QTextDocument document_;
    // What the document holds: its text, caret included, with the spans and
    // caret it was styled with, and the spaces shown as line breaks.
    QString shown_;
    std::vector<StyledSpan> shownSpans_;
    std::optional<QColor> shownCaret_;
    std::vector<qsizetype> partBreaks_;
    // The unwrapped width of each paragraph measured so far, in order.
    mutable std::vector<double> paragraphWidths_;
    // The height at a width other than the view's, until the text changes.
    mutable std::optional<std::pair<int, int>> measured_;
    int anchor_ = -1;
    int cursor_ = -1;
    std::optional<QString> pressedLink_;
    bool dragged_ = false;
};

} // namespace nemi
