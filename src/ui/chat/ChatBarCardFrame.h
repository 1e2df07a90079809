#pragma once

#include "core/chat/ChatBarActivity.h"
#include "core/chat/ChatBarRow.h"
#include "core/chat/ChatToolChips.h"

#include <QRect>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace nemi {

class ChatBarDragArea;
class DesignContext;
class FittingScroll;
class NemiChip;
class NemiPillButton;
class TranscriptView;

// The chat bar's card as one piece, so that it comes and goes as one: its
// paper (with the room for its shadow around it) and what stands on it, the
// transcript, the tool chips and the copy button for the last reply, which
// go with it. Dragging its empty parts or the transcript's background moves
// the panel. While the card springs to a new height its parts stand at
// their resting places on its bottom edge, cut by its top. What stands on
// it is cut to the paper's shape, and the transcript's text keeps the
// card's margin from its edges wherever more text lies beyond them
// (scrolled away, or below the top of a card still springing): a line cut
// there is cut at the margin, never at the rounded edge. Main thread only.
class ChatBarCardFrame final : public QWidget {
    Q_OBJECT

public:
    // dragStart: the person starts dragging the panel; copy: the copy
    // button was clicked.
    ChatBarCardFrame(const DesignContext& design, const std::function<void()>& dragStart, std::function<void()> copy,
        QWidget* parent);

    // animated: a row or chip that comes is seen coming.
    void setRows(const std::vector<ChatBarRow>& rows, ChatBarActivity activity, double maxHeight, bool animated);
    void setChips(const std::vector<ChatToolChip>& chips, bool animated);
    // The copy button, "Copied" for a while after a click; none: no reply to copy.
    void setCopy(std::optional<bool> copied);

    // The paper's shape, for a card of that rectangle.
    static QRegion shape(const QRect& card);

    // How tall it is at rest, `width` wide.
    int restingHeight(int width) const;
    // Takes the card's rectangle in its parent; its parts stand as they do
    // at `restingHeight`.
    void place(const QRect& card, int restingHeight);

    TranscriptView* transcript() const { return transcript_; }
    FittingScroll* scroller() const { return scroller_; }
    const std::vector<NemiChip*>& chips() const { return chips_; }
    NemiPillButton* copyButton() const { return copyButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Cuts the transcript's text at the card's margin where more lies beyond.
    void clipText();

    const DesignContext& design_;
    // What stands on the paper, cut to it.
    QWidget* parts_;
    ChatBarDragArea* drag_;
    FittingScroll* scroller_ = nullptr;
    TranscriptView* transcript_ = nullptr;
    QWidget* chipBox_ = nullptr;
    std::vector<NemiChip*> chips_;
    std::vector<ChatToolChip> shownChips_;
    std::function<void()> copy_;
    NemiPillButton* copyButton_ = nullptr;
};

} // namespace nemi
