#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace nemi {

// The bottom-left corner of the bar's content on screen, in desktop points.
struct ChatBarAnchor {
    double left = 0;
    double bottom = 0;

    bool operator==(const ChatBarAnchor&) const = default;
};

// A display as the bar is placed on it, in desktop points: its frame, and the
// part that panels and docks leave free.
struct ChatBarDisplay {
    // Recognises the display across launches, for the remembered spots.
    QString id;
    Rect frame;
    Rect visible;

    bool operator==(const ChatBarDisplay&) const = default;
};

// The spots the person dragged the bar to, one per display: a map from the
// display's id to the anchor's offset [dx, dy] from the display's origin,
// kept under "chatBarSpots". Entries of displays not attached stay.
class ChatBarSpots {
public:
    using Load = std::function<QVariant()>;
    using Store = std::function<void(const QVariant&)>;

    static QString key() { return QStringLiteral("chatBarSpots"); }

    // Read afresh at every use, so a spot remembered applies the next time.
    ChatBarSpots(Load load, Store store);

    // None when the display has no entry or its entry is not two numbers.
    std::optional<ChatBarAnchor> anchor(const ChatBarDisplay& display) const;
    void remember(ChatBarAnchor anchor, const ChatBarDisplay& display);

private:
    Load load_;
    Store store_;
};

// Where the bar's panel stands: the anchor on one display, the panel's
// frame from the anchor and the content's height, where the bar opens (a
// remembered spot on that display, else over the cat's home, else the
// bottom centre), display changes, a person's drag, and how tall the card
// may grow. Desktop points, y up. The panel is the content with a clear
// margin on every side. Main thread only.
class ChatBarPosition {
public:
    static constexpr double barWidth = 360;
    static constexpr double margin = 48;
    static constexpr double panelWidth = barWidth + 2 * margin;
    // The content keeps this far from the visible frame's edges.
    static constexpr double screenInset = 16;
    // From the start point to the anchor: centred on it, this far above.
    static constexpr double openingLift = 8;
    // The content's height at first, and what the anchor keeps on screen.
    static constexpr double collapsedHeight = 48;
    static constexpr double fewestCardPoints = 96;
    static constexpr double mostCardPoints = 300;
    // Taken off the room above the anchor for the card's limit.
    static constexpr double cardReserve = 200;
    // A reported frame closer than this to the last one set is our own move.
    static constexpr double ownFrameTolerance = 1;

    explicit ChatBarPosition(ChatBarSpots spots);

    // Opens on the display, over home when it lies on the display; the frame.
    Rect open(const ChatBarDisplay& display, std::optional<Vec2> home);
    // The card's height limit: 96 to 300 points, 300 without a display.
    double maxCardHeight() const;
    // The content's new height; the frame, or none without a display.
    std::optional<Rect> resize(double contentHeight);
    // The attached displays in order and the one to fall back on; a frame,
    // or none when nothing moves.
    std::optional<Rect> displaysChanged(
        const std::vector<ChatBarDisplay>& displays, const std::optional<ChatBarDisplay>& fallback);

    // The person starts moving the panel.
    void startDrag();
    // The panel's frame now and its display; whether it was the person's move.
    bool moved(const Rect& frame, const std::optional<ChatBarDisplay>& display);
    // The frame the bar settles at once the drag ends, remembered for its
    // display; none when the drag moved nothing.
    std::optional<Rect> dragEnded();

    const ChatBarAnchor& anchor() const { return anchor_; }
    const std::optional<ChatBarDisplay>& display() const { return display_; }
    double contentHeight() const { return contentHeight_; }
    bool dragging() const { return dragging_; }
    const std::optional<Rect>& ownFrame() const { return ownFrame_; }

private:
    Rect inset() const;
    double clampX(double x) const;
    double clampY(double y, double limit) const;
    ChatBarAnchor clamped(ChatBarAnchor anchor) const;
    ChatBarAnchor startAnchor(std::optional<Vec2> home) const;
    // The frame of the anchor and content height, kept as our own.
    Rect placed();

    ChatBarSpots spots_;
    ChatBarAnchor anchor_;
    std::optional<ChatBarDisplay> display_;
    double contentHeight_ = collapsedHeight;
    bool dragging_ = false;
    bool dragMoved_ = false;
    std::optional<Rect> ownFrame_;
};

} // namespace nemi
