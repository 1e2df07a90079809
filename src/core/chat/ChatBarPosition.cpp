#include "core/chat/ChatBarPosition.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// A stored offset is a number, never a text that happens to read as one.
std::optional<double> number(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double read = value.toDouble();
        return std::isfinite(read) ? std::optional(read) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool within(double a, double b, double tolerance)
{
    return std::abs(a - b) < tolerance;
}

} // namespace

ChatBarSpots::ChatBarSpots(Load load, Store store) : load_(std::move(load)), store_(std::move(store)) {}

std::optional<ChatBarAnchor> ChatBarSpots::anchor(const ChatBarDisplay& display) const
{
    const QVariantMap spots = load_ ? load_().toMap() : QVariantMap();
    const QVariant entry = spots.value(display.id);
    if (entry.typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    const QVariantList offset = entry.toList();
    if (offset.size() != 2) {
        return std::nullopt;
    }
    const std::optional<double> dx = number(offset[0]);
    const std::optional<double> dy = number(offset[1]);
    if (!dx || !dy) {
        return std::nullopt;
    }
    return ChatBarAnchor{display.frame.minX() + *dx, display.frame.minY() + *dy};
}

void ChatBarSpots::remember(ChatBarAnchor anchor, const ChatBarDisplay& display)
{
    QVariantMap spots = load_ ? load_().toMap() : QVariantMap();
    spots.insert(display.id, QVariantList{anchor.left - display.frame.minX(), anchor.bottom - display.frame.minY()});
    if (store_) {
        store_(spots);
    }
}

ChatBarPosition::ChatBarPosition(ChatBarSpots spots) : spots_(std::move(spots)) {}

Rect ChatBarPosition::inset() const
{
    return display_->visible.inset(screenInset, screenInset);
}

// When the room is too small the lower bound wins.
double ChatBarPosition::clampX(double x) const
{
    const Rect room = inset();
    return std::min(std::max(room.minX(), room.maxX() - barWidth), std::max(room.minX(), x));
}

double ChatBarPosition::clampY(double y, double limit) const
{
    const Rect room = inset();
    return std::min(std::max(room.minY(), room.maxY() - limit), std::max(room.minY(), y));
}

ChatBarAnchor ChatBarPosition::clamped(ChatBarAnchor anchor) const
{
    return {clampX(anchor.left), clampY(anchor.bottom, collapsedHeight)};
}

ChatBarAnchor ChatBarPosition::startAnchor(std::optional<Vec2> home) const
{
    if (const std::optional<ChatBarAnchor> spot = spots_.anchor(*display_)) {
        return clamped(*spot);
    }
    const Vec2 start = home && display_->frame.contains(*home)
        ? *home
        : Vec2{display_->visible.midX(), display_->visible.minY()};
    return clamped({start.x - barWidth / 2, start.y + openingLift});
}

Rect ChatBarPosition::placed()
{
    if (!display_) {
        return {};
    }
    const Rect frame{clampX(anchor_.left) - margin, clampY(anchor_.bottom, contentHeight_) - margin, panelWidth,
        contentHeight_ + 2 * margin};
    ownFrame_ = frame;
    return frame;
}

Rect ChatBarPosition::open(const ChatBarDisplay& display, std::optional<Vec2> home)
{
    display_ = display;
    dragging_ = false;
    dragMoved_ = false;
    anchor_ = startAnchor(home);
    return placed();
}

double ChatBarPosition::maxCardHeight() const
{
    if (!display_) {
        return mostCardPoints;
    }
    const double bottom = clampY(anchor_.bottom, collapsedHeight);
    return std::min(mostCardPoints, std::max(fewestCardPoints, display_->visible.maxY() - screenInset - bottom - cardReserve));
}

std::optional<Rect> ChatBarPosition::resize(double contentHeight)
{
    contentHeight_ = contentHeight;
    if (!display_) {
        return std::nullopt;
    }
    return placed();
}

std::optional<Rect> ChatBarPosition::displaysChanged(
    const std::vector<ChatBarDisplay>& displays, const std::optional<ChatBarDisplay>& fallback)
{
    if (!display_) {
        return std::nullopt;
    }
    dragging_ = false;
    dragMoved_ = false;
    const auto same = std::ranges::find(displays, display_->id, &ChatBarDisplay::id);
    if (same != displays.end()) {
        // The same offset from the display's origin, wherever it went; the
        // frame is kept on screen when it is placed.
        anchor_.left += same->frame.minX() - display_->frame.minX();
        anchor_.bottom += same->frame.minY() - display_->frame.minY();
        display_ = *same;
        return placed();
    }
    if (!fallback) {
        return std::nullopt;
    }
    display_ = *fallback;
    anchor_ = startAnchor(std::nullopt);
    return placed();
}

void ChatBarPosition::startDrag()
{
    dragging_ = true;
    dragMoved_ = false;
}

bool ChatBarPosition::moved(const Rect& frame, const std::optional<ChatBarDisplay>& display)
{
    if (!dragging_) {
        return false;
    }
    const std::optional<ChatBarDisplay> target = display ? display : display_;
    if (!target) {
        return false;
    }
    if (ownFrame_ && within(frame.minX(), ownFrame_->minX(), ownFrameTolerance)
        && within(frame.minY(), ownFrame_->minY(), ownFrameTolerance)
        && within(frame.width(), ownFrame_->width(), ownFrameTolerance)
        && within(frame.height(), ownFrame_->height(), ownFrameTolerance)) {
        return false;
    }
    display_ = target;
    // Not kept on screen while the person still holds it.
    anchor_ = {frame.minX() + margin, frame.minY() + margin};
    dragMoved_ = true;
    return true;
}

std::optional<Rect> ChatBarPosition::dragEnded()
{
    const bool moves = dragMoved_ && display_;
    dragging_ = false;
    dragMoved_ = false;
    if (!moves) {
        return std::nullopt;
    }
    anchor_ = clamped(anchor_);
    spots_.remember(anchor_, *display_);
    return placed();
}

} // namespace nemi
