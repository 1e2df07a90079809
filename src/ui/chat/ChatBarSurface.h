#pragma once

#include "platform/Timers.h"
#include "ui/chat/ChatBarActions.h"
#include "ui/chat/ChatBarSnapshot.h"

#include <QPointer>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace nemi {

class Announcer;
class ChatBarDragArea;
class ChatBarGrip;
class ChatBarQuietButton;
class ChatBarState;
class DesignContext;
class FittingScroll;
class LookCrossfade;
class MotionValue;
class NemiChip;
class NemiPillButton;
class NemiPillField;
class NoticePill;
class TransitionEffect;
class TranscriptView;

// The chat bar as drawn, inside the panel's clear margin and growing upward
// from its bottom edge: the bar (a glass pill with the grip, the field, the
// "more" menu, close, and send, stop or sign in), above it the card with the
// transcript, the tool chips and a copy button for the last reply, and above
// that the notice pill. It turns clicks and keys into changes of the bar's
// state and calls of its actions; everything it shows comes from the
// snapshot and the state. Main thread only.
//
// Its motions run on the design's timers. The whole springs up from nine
// tenths of its size about the bar's bottom edge as it fades in, and back as
// it goes; without a compositor it only scales (nothing can be see-through)
// and under reduced motion it only fades. While it is presented, the card's
// height springs to fit its rows and chips, and the notice, the card, each
// transcript row and the trailing control grow in as they fade in and shrink
// out as they fade out (only fade, under reduced motion); the chips come
// and go fading. The bar's height settles as the draft empties or fills.
// Geometry moves at once under reduced motion.
class ChatBarSurface final : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 48;
    static constexpr int contentWidth = 360;
    static constexpr int stackSpacing = 8;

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
    double presence() const;
    // What it is drawn through while it comes or goes; null at rest.
    const TransitionEffect* presenceEffect() const;
    // Whether the whole, the card's height, the bar's height or the send
    // button's look still moves (the parts that come and go move on their own).
    bool isMoving() const;

    // The height of what is drawn, from the notice's top to the bar's bottom,
    // at rest; while the card springs, whichever is taller of that and what
    // is drawn now.
    int contentHeight() const { return contentHeight_; }
    // Where each drawn part is, in the surface: what takes clicks and, without
    // a compositor, what shows. It follows the parts as they move, and the
    // whole as it scales.
    const QRegion& drawnRegion() const { return drawn_; }
    // Where the bar and the card are drawn now (unscaled).
    QRect barRect() const { return bar_; }
    std::optional<QRect> cardRect() const { return card_; }
    std::optional<QRect> noticeRect() const;

    // The sendable draft goes, as Return does.
    void send();

    // For tests and the panel.
    NemiPillField& field() const { return *field_; }
    // The trailing control: "Stop", "Sign in" or "Send".
    NemiPillButton& trailing() const { return *trailing_; }
    ChatBarQuietButton& moreButton() const { return *more_; }
    ChatBarQuietButton& closeButton() const { return *close_; }
    ChatBarGrip& grip() const { return *grip_; }
    NoticePill* notice() const { return notice_; }
    // The card's frame, which draws its paper and holds its parts.
    QWidget* card() const;
    TranscriptView* transcript() const { return transcript_; }
    FittingScroll* scroller() const { return scroller_; }
    const std::vector<NemiChip*>& chips() const { return chips_; }
    NemiPillButton* copyButton() const { return copy_; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CardFrame;

    void render();
    void presentationChanged();
    void showPresence();
    // Whether a change now is seen happening: the surface is presented and on screen.
    bool animates() const;
    void renderNotice(const std::optional<ChatBarNotice>& notice);
    void renderCard(const std::vector<ChatBarRow>& rows, const std::vector<ChatToolChip>& chips, bool busy);
    void renderChips(const std::vector<ChatToolChip>& chips, bool animated);
    void renderFooter(const std::optional<QString>& reply);
    void renderBar(bool busy);
    void renderTrailing(bool busy);
    void buildMenu();
    void copyReply();
    bool recall();
    void layOut();
    void layOutOnce();
    void placeCard(const QRect& card);
    int fieldWidth() const;
    int cardHeight() const;
    QRegion regionOfFrames() const;
    QPointF presenceAnchor() const;
    QTransform presenceTransform() const;
    std::optional<ChatBarNotice> shownNotice() const;

    const DesignContext& design_;
    ChatBarState& state_;
    ChatBarActions actions_;
    Announcer& announcer_;
    std::function<QDateTime()> now_;
    ChatBarSnapshot snapshot_;
    bool rendered_ = false;
    int focusToken_ = 0;
    std::optional<ChatBarNotice> lastNotice_;

    ChatBarDragArea* barDrag_;
    ChatBarGrip* grip_;
    NemiPillField* field_;
    ChatBarQuietButton* more_;
    ChatBarQuietButton* close_;
    NemiPillButton* trailing_ = nullptr;
    enum class Trailing { none, stop, signIn, send } trailingKind_ = Trailing::none;
    QMenu* menu_;

    NoticePill* notice_ = nullptr;
    CardFrame* cardFrame_ = nullptr;
    ChatBarDragArea* cardDrag_ = nullptr;
    TranscriptView* transcript_ = nullptr;
    FittingScroll* scroller_ = nullptr;
    QWidget* chipBox_ = nullptr;
    std::vector<NemiChip*> chips_;
    std::vector<ChatToolChip> shownChips_;
    NemiPillButton* copy_ = nullptr;
    std::optional<QString> footerReply_;
    std::vector<Timers::Token> copyResets_;
    bool hasCard_ = false;
    int contentHeight_ = 0;

    bool compositing_ = true;
    bool presented_ = false;
    // Whether the whole scales as it comes and goes (not under reduced
    // motion), taken as it starts.
    bool presenceScales_ = true;
    std::unique_ptr<MotionValue> presence_;
    QPointer<TransitionEffect> presenceEffect_;
    std::unique_ptr<MotionValue> cardHeight_;
    std::unique_ptr<MotionValue> barHeight_;
    std::optional<bool> draftEmpty_;
    // The next layout moves the bar to its height on a spring.
    bool settleBar_ = false;
    bool layingOut_ = false;
    bool layOutAgain_ = false;
    std::unique_ptr<LookCrossfade> trailingLook_;
    // What the drawn region was made from.
    struct DrawnFrames {
        QRect bar;
        std::optional<QRect> card;
        std::optional<QRect> notice;
        bool operator==(const DrawnFrames&) const = default;
    };
    QRect bar_;
    std::optional<QRect> card_;
    std::optional<DrawnFrames> drawnFrames_;
    QTransform drawnTransform_;
    QRegion drawn_;
};

} // namespace nemi
