#pragma once

#include "ui/design/MotionTimeline.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;
class TransitionEffect;

// The room a notice takes above the composer's input row, with the gap
// under it. A notice comes with its room opening on the composer's spring as
// it fades in, and goes fading out as the room closes; under reduced motion
// nothing moves: the room opens at once and the notice fades in, or it fades
// out and then the room closes at once. A notice that replaces another takes
// its place at once. `moved` is told at every step, so that the host lays
// itself out again.
class NoticeRoom {
public:
    NoticeRoom(const DesignContext& design, int gap, std::function<void()> moved);
    ~NoticeRoom();
    NoticeRoom(const NoticeRoom&) = delete;
    NoticeRoom& operator=(const NoticeRoom&) = delete;

    // Takes the notice (a child of the host), or none; the one it replaces,
    // or the one going, is deleted.
    void show(QWidget* notice, bool animated);
    // The notice shown, or null (also while the last one is going).
    QWidget* notice() const { return shown_ ? notice_.data() : nullptr; }
    // How far in the notice is, from 0 (gone) to 1 (all there).
    double presence() const { return presence_; }
    bool isMoving() const { return motion_.isRunning(); }

    // The height it takes at that width, the gap under it included.
    int room(int width) const;
    // Puts the notice at the top of its room, whose top is at y; what the
    // room does not reach yet is cut off by the host.
    void place(int x, int y, int width);

private:
    int noticeHeight(int width) const;
    double roomShare() const;
    void setPresence(double presence);

    const DesignContext& design_;
    int gap_;
    std::function<void()> moved_;
    QPointer<QWidget> notice_;
    // Made only while the notice fades; at rest it draws directly.
    QPointer<TransitionEffect> fade_;
    bool shown_ = false;
    bool reduced_ = false;
    double presence_ = 0;
    MotionTimeline motion_;
};

} // namespace nemi
