#pragma once

#include "ui/chat/ChatBarActions.h"
#include "ui/chat/ChatBarCardView.h"
#include "ui/chat/ChatBarGeometry.h"
#include "ui/chat/ChatBarNoticeSlot.h"
#include "ui/chat/ChatBarPresence.h"
#include "ui/chat/ChatBarSnapshot.h"
#include "ui/chat/ChatBarStack.h"

#include <QDateTime>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace nemi {

class Announcer;
class ChatBarGrip;
class ChatBarInputBar;
class ChatBarQuietButton;
class ChatBarState;
class DesignContext;
class FittingScroll;
class NemiChip;
class NemiPillButton;
class NemiPillField;
class NoticePill;
class TransitionEffect;
class TranscriptView;

// The chat bar as drawn, inside the panel's clear margin and growing upward
// from its bottom edge: the bar (`ChatBarInputBar`: a glass pill with the
// grip, the field, the "more" menu, close, and send, stop or sign in),
// above it the card (`ChatBarCardView`: the transcript, the tool chips and
// a copy button for the last reply), and above that the notice
// (`ChatBarNoticeSlot`). The whole comes and goes with `ChatBarPresence`;
// `ChatBarStack` lays the parts out and keeps the region drawn. The surface
// hands each part what the snapshot and the state say; it turns a send into
// a change of the bar's state and a call of its actions. Main thread only.
//
// Its motions run on the design's timers. While it is presented, the card's
// height springs to fit its rows and chips, and the notice, the card, each
// transcript row and the trailing control grow in as they fade in and shrink
// out as they fade out (only fade, under reduced motion); the chips come
// and go fading. Geometry moves at once under reduced motion.
class ChatBarSurface final : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = chatBarMargin;
    static constexpr int contentWidth = chatBarWidth;
    static constexpr int stackSpacing = chatBarSpacing;

    // now: the wall clock, for the time a prompt was sent.
    ChatBarSurface(const DesignContext& design, ChatBarState& state, ChatBarActions actions, Announcer& announcer,
        std::function<QDateTime()> now, QWidget* parent = nullptr);
    ~ChatBarSurface() override;

    // Draws the snapshot; only what differs from the last one is laid out again.
    void setSnapshot(const ChatBarSnapshot& snapshot);
    const ChatBarSnapshot& snapshot() const { return snapshot_; }

    // Runs when the person starts dragging the panel.
    std::function<void()> onDragStart;

    // Whether a compositor blends the panel with what is below it.
    void setCompositing(bool compositing);
    // How far it has come, from 0 (withdrawn) to 1 (presented); its spring
    // passes 1 on the way.
    double presence() const { return presence_.value(); }
    // What it is drawn through while it comes or goes; null at rest.
    const TransitionEffect* presenceEffect() const { return presence_.effect(); }
    // Whether the whole, the card's height, the bar's height or the send
    // button's look still moves (the parts that come and go move on their own).
    bool isMoving() const;

    // The height of what is drawn, from the notice's top to the bar's bottom,
    // at rest; while the card springs, whichever is taller of that and what
    // is drawn now.
    int contentHeight() const { return stack_.contentHeight(); }
    // Where each drawn part is, in the surface: what takes clicks and, without
    // a compositor, what shows. It follows the parts as they move, and the
    // whole as it scales.
    const QRegion& drawnRegion() const { return stack_.drawn(); }
    // Where the bar and the card are drawn now (unscaled).
    QRect barRect() const;
    std::optional<QRect> cardRect() const { return card_.rect(); }
    std::optional<QRect> noticeRect() const { return notice_.rect(); }

    // The sendable draft goes, as Return does, unless the cat is busy;
    // signed out, the draft stays and the sign-in notice asks for what is
    // missing.
    void send();

    // For tests and the panel.
    NemiPillField& field() const;
    // The trailing control: "Stop", "Sign in" or "Send".
    NemiPillButton& trailing() const;
    ChatBarQuietButton& moreButton() const;
    ChatBarQuietButton& closeButton() const;
    ChatBarGrip& grip() const;
    NoticePill* notice() const { return notice_.pill(); }
    // The card's frame, which draws its paper and holds its parts.
    QWidget* card() const;
    TranscriptView* transcript() const;
    FittingScroll* scroller() const;
    const std::vector<NemiChip*>& chips() const;
    NemiPillButton* copyButton() const;
    // The "more" menu as it would open now.
    QMenu& moreMenu();

Q_SIGNALS:
    // The drawn height changed; the panel grows or shrinks with it.
    void contentHeightChanged(int height);
    // What is drawn covers another region (drawnRegion()).
    void shapeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    // Whether a change now is seen happening: the surface is presented and on screen.
    bool animates() const;
    void dragStarted();

    const DesignContext& design_;
    ChatBarState& state_;
    ChatBarActions actions_;
    std::function<QDateTime()> now_;
    ChatBarSnapshot snapshot_;
    bool rendered_ = false;
    int focusToken_ = 0;
    ChatBarPresence presence_;
    ChatBarNoticeSlot notice_;
    ChatBarCardView card_;
    // A child of the surface, which owns it.
    ChatBarInputBar* bar_;
    ChatBarStack stack_;
};

} // namespace nemi
