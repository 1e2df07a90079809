#pragma once

#include "core/chat/ChatBarActivity.h"
#include "core/chat/ChatBarRow.h"
#include "core/chat/ChatToolChips.h"
#include "platform/Timers.h"
#include "ui/chat/ChatBarActions.h"

#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace nemi {

class ChatBarCardFrame;
class ChatBarState;
class DesignContext;
class MotionValue;

// The card over the bar while it has rows or chips: it comes growing and
// fading in with its rows, goes as a whole where it stood, and its height
// springs to fit its rows, chips and the copy button of the last reply
// (at once under reduced motion). A copy marks the button "Copied" for 1.6
// seconds; a second copy starts a second wait, and the first to end clears
// the mark. Main thread only.
class ChatBarCardView {
public:
    // surface: where the card stands. dragStart: the person starts
    // dragging the panel. moved: each step of its height, which the layout
    // follows.
    ChatBarCardView(const DesignContext& design, ChatBarState& state, const ChatBarActions& actions, QWidget& surface,
        std::function<void()> dragStart, std::function<void()> moved);
    ~ChatBarCardView();
    ChatBarCardView(const ChatBarCardView&) = delete;
    ChatBarCardView& operator=(const ChatBarCardView&) = delete;

    // The card's rows and chips; the copy button while not busy. animated:
    // the change is seen happening.
    void show(const std::vector<ChatBarRow>& rows, const std::vector<ChatToolChip>& chips, ChatBarActivity activity,
        bool animated);

    // Stands the card on `bottom` (the row below its last), `width` wide
    // from `left`, with its height as it springs (at once unless `moves`);
    // says where it is drawn, none without a card.
    std::optional<QRect> layOut(int left, int width, int bottom, bool moves);
    std::optional<QRect> rect() const { return rect_; }
    // Its height once it has settled; 0 without a card.
    int restingHeight() const;
    bool isMoving() const;
    // Its shape, for the region drawn.
    QRegion region() const;

    // The card's frame, which draws its paper and holds its parts.
    ChatBarCardFrame* frame() const { return frame_; }

private:
    void copyReply();

    const DesignContext& design_;
    ChatBarState& state_;
    const ChatBarActions& actions_;
    QWidget& surface_;
    std::function<void()> dragStart_;
    ChatBarCardFrame* frame_ = nullptr;
    std::unique_ptr<MotionValue> height_;
    // The reply the copy button copies.
    std::optional<QString> reply_;
    std::vector<Timers::Token> copyResets_;
    std::optional<QRect> rect_;
};

} // namespace nemi
