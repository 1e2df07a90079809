#pragma once

#include "ui/chat/FlowingWidget.h"

#include "core/chat/BlockHeights.h"
#include "core/chat/ChatBlocks.h"
#include "platform/Timers.h"
#include "ui/chat/ChatTextView.h"
#include "ui/chat/CodeWellView.h"

#include <QWidget>

#include <optional>
#include <set>
#include <vector>

namespace nemi {

class DesignContext;

// The agent's text as the chat shows it: prose and fenced code cut into
// blocks, the prose styled from its inline markdown, the code in sunken
// wells in the mono face, and while the text streams in a caret after the
// last block when that block is prose. The caret blinks once a second
// (steady under reduced motion, when the text stays selectable). A new text
// that goes on from the last is cut and styled only from its last block's
// last paragraph, and lays out again only the blocks that changed, so a
// streamed piece costs about what it brought, not the whole answer; a long
// block is cut into sections (`ChatBlockCutter`), shown one under the other
// as if they were one. The text is shown in steps on the design's
// `PacedQueue`: a stretch at a time, the first in the turn it comes in when
// that turn has budget left, the rest in later turns as the budget allows,
// as if it had been streamed, until the whole text is; grew() tells the row
// after each later step, so neither a huge piece nor many texts at once hold
// the GUI thread. A change of width is laid out in steps the same way: the
// blocks in view and a window's height of the end, where a chat that follows
// its text shows it, are measured and placed at the new width at once, the
// rest is estimated from its height at the old one and measured and placed
// from the top down in later turns, grew() telling the row after each
// (`BlockHeights`).
// Used by the chat bar and the Chats tab.
class ReplyText final : public FlowingWidget {
    Q_OBJECT

public:
    // The code wells come from makeWell when given; else they wrap the code.
    explicit ReplyText(const DesignContext& design, QWidget* parent = nullptr, CodeWellMaker makeWell = {});
    ~ReplyText() override;

    // False when the text and flag are what they were: nothing is done.
    bool setText(const QString& text, bool streaming);
    const QString& text() const { return text_; }
    // What is laid out and shown so far: the text, or its start while the
    // rest is still being shown in steps.
    QString shownText() const { return text_.first(shownLength_); }
    bool showsAll() const { return !changed_ && shownLength_ == text_.size(); }

    // The prose view that shows the caret, if any.
    ChatTextView* caretHolder() const;
    std::size_t blockCount() const { return blocks_.size(); }
    // The views of the blocks in order: prose text views, or code wells.
    QWidget* blockView(std::size_t index) const { return blocks_.at(index).view; }

    // The looks of prose and code in the design's body and mono styles.
    static ChatTextView::Look proseLook(const DesignContext& design);
    static ChatTextView::Look codeLook(const DesignContext& design);

    // What a selection holds, across the blocks it runs over.
    QString selectedText() const;

    int heightForWidth(int width) const override;
    // The width the blocks take unwrapped: the widest prose, or the widest
    // well with its room.
    int naturalWidth() const;

Q_SIGNALS:
    // The reply's height changed in a later turn of the event loop: more of
    // the text was shown, or blocks estimated at a new width were measured.
    void grew();

protected:
    void layOut() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Places the blocks from this one on.
    void layOutFrom(std::size_t first);
    struct Block {
        ChatBlock source;
        // The prose view itself, or the well around the code's text.
        QWidget* view = nullptr;
        ChatTextView* text = nullptr;
    };

    Block make(const ChatBlock& source, std::size_t index);
    // A press in one block's text, or a drag from it to a point of the
    // screen: the selection follows it across the blocks.
    void clearSelectionsBut(std::size_t index);
    void dragTo(std::size_t from, QPoint global);
    // The whole code of the block whose section is at this index.
    QString wholeCode(std::size_t index) const;
    void fill(std::size_t index);
    // At a new width: the blocks in sight and a window's height of the end
    // are measured at once, the rest estimated.
    void changeWidth(int width) const;
    void measure(std::size_t index) const;
    // The blocks whose views a person sees now.
    std::vector<std::size_t> inSight() const;
    // Measures the estimated blocks from the top down and places the
    // blocks whose place holds, while the turn has room, then again in a
    // later turn until all are.
    void scheduleSweep() const;
    void sweep();
    // Places the blocks not yet placed that are in sight, or at the end, or
    // were left there by the width before.
    void placeInSight();
    QRect blockRect(std::size_t index) const;
    void place(std::size_t index);
    // Shows more of the text: a stretch, and, going on, more while the
    // turn has room.
    void showMore(bool goingOn);
    // Shows more in a later turn, unless the whole text is shown.
    void scheduleStep();
    // Brings the blocks to the shown start of the text; the first block
    // whose view changed.
    std::size_t showBlocks();
    // The space above a block.
    int spacingAbove(std::size_t index) const;
    // What is kept of the blocks from this one on no longer holds.
    void changedFrom(std::size_t index);
    void applyCaret();
    void scheduleBlink();

    const DesignContext& design_;
    CodeWellMaker makeWell_;
    QString text_;
    qsizetype shownLength_ = 0;
    // How much of what the blocks were last cut from the text still holds.
    qsizetype unchanged_ = 0;
    bool stepPosted_ = false;
    // The text changed since the blocks were last brought to it.
    bool changed_ = false;
    bool streaming_ = false;
    ChatBlockStream cutting_;
    ProseStyler styling_;
    std::vector<Block> blocks_;
    // The blocks that may keep shaped lines: those changed or painted since
    // a paint last found them out of sight.
    std::set<std::size_t> shaping_;
    // The block holding the caret, if any: the last, when it is prose.
    std::optional<std::size_t> caretAt_;
    // Each block's height (a streamed piece measures the block it changed,
    // not every block) and bottom at the width asked last, and the widest
    // block up to each, so far: a change keeps what is before its first
    // block.
    int laidOutWidth_ = -1;
    mutable BlockHeights heights_;
    // The blocks before this one are measured and placed at the width laid
    // out last; those from it on wait for a step to place them.
    std::size_t placedTo_ = 0;
    bool placing_ = false;
    mutable bool sweepPosted_ = false;
    mutable std::vector<int> bottoms_;
    mutable std::vector<int> widest_;
    ChatTextView::Look prose_;
    ChatTextView::Look code_;
    std::optional<Timers::Token> blink_;
};

} // namespace nemi
