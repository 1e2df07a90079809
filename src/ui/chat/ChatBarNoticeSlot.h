#pragma once

#include "core/chat/ChatBarNotice.h"
#include "ui/chat/ChatBarActions.h"

#include <QRect>
#include <QRegion>

#include <optional>

class QWidget;

namespace nemi {

class Announcer;
class ChatBarState;
class DesignContext;
class NoticePill;

// The notice over the card: the pill of the snapshot's notice unless the
// person dismissed that one. A notice comes growing and fading in and goes
// shrinking where it stood; a new one is announced. Its action retries
// (signed out, the bar's "Sign in" stands beside it); its dismiss button
// puts it away. Main thread only.
class ChatBarNoticeSlot {
public:
    ChatBarNoticeSlot(const DesignContext& design, ChatBarState& state, const ChatBarActions& actions,
        Announcer& announcer, QWidget& surface);

    // The snapshot's notice, as the state lets it show. animated: the change
    // is seen happening; announced: said unless it is the first showing.
    void show(const std::optional<ChatBarNotice>& notice, bool animated, bool announced);

    NoticePill* pill() const { return pill_; }
    // Stands the pill on `bottom` (the row below its last), `width` wide
    // from `left`, its shadow's room around that; says how high it stands,
    // 0 without one.
    int layOut(int left, int width, int bottom);
    // The pill without its shadow's room, and its shape, in the surface.
    std::optional<QRect> rect() const;
    QRegion region() const;

private:
    const DesignContext& design_;
    ChatBarState& state_;
    const ChatBarActions& actions_;
    Announcer& announcer_;
    QWidget& surface_;
    NoticePill* pill_ = nullptr;
    // What was shown last, announced once it changes.
    std::optional<ChatBarNotice> last_;
};

} // namespace nemi
