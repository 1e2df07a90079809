#pragma once

#include "platform/Timers.h"

#include <QRect>
#include <QRegion>
#include <QTransform>

#include <functional>
#include <optional>

class QWidget;

namespace nemi {

class ChatBarCardView;
class ChatBarInputBar;
class ChatBarNoticeSlot;
class ChatBarPresence;
class DesignContext;

// Lays the chat bar's parts out in its surface, from the bar's bottom edge
// upward (the bar, the card, the notice), keeps the height the panel takes
// for them and the region they are drawn in, which follows the whole as it
// scales. Once a frame: the parts' motions ask for a pass, which runs when
// the frame's steps are done; a change of what is shown or of the surface's
// size lays out at once. The panel grows at once for what comes and
// shrinks only once the parts have settled, so nothing moving is cut off.
// The region is made again only once a part moves or changes size: a
// streamed piece, which mostly changes one row, repaints only that row.
// Main thread only.
class ChatBarStack {
public:
    struct Parts {
        QWidget& surface;
        ChatBarInputBar& bar;
        ChatBarCardView& card;
        ChatBarNoticeSlot& notice;
        ChatBarPresence& presence;
    };

    // heightChanged: the height drawn, which the panel takes; shapeChanged:
    // the region drawn.
    ChatBarStack(const DesignContext& design, Parts parts, std::function<void(int)> heightChanged,
        std::function<void()> shapeChanged);
    ~ChatBarStack();
    ChatBarStack(const ChatBarStack&) = delete;
    ChatBarStack& operator=(const ChatBarStack&) = delete;

    // Now; what the pass sets off (the panel taking the new height) may ask
    // for another, which follows it.
    void layOut();
    // Once the steps of this frame are done.
    void layOutThisFrame();

    // From the notice's top to the bar's bottom at rest; while the card or
    // the bar moves, the tallest of that, what is drawn now and the last.
    int contentHeight() const { return contentHeight_; }
    const QRegion& drawn() const { return drawn_; }

private:
    void stackParts();

    // What the drawn region was made from.
    struct Frames {
        QRect bar;
        std::optional<QRect> card;
        std::optional<QRect> notice;
        QTransform scale;
        bool operator==(const Frames&) const = default;
    };

    const DesignContext& design_;
    Parts p_;
    std::function<void(int)> heightChanged_;
    std::function<void()> shapeChanged_;
    std::optional<Timers::Token> scheduled_;
    bool layingOut_ = false;
    bool again_ = false;
    int contentHeight_ = 0;
    std::optional<Frames> frames_;
    QRegion drawn_;
};

} // namespace nemi
