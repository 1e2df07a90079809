#pragma once

#include "overlay/DisplayLink.h"
#include "overlay/MediaTime.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <memory>

namespace nemi {

// A display link driven by a precise timer at the preferred rate, never faster
// than the refresh rate of the screen that shows the view. Frames keep to a
// regular grid of timestamps so that dt stays even when the timer is a
// millisecond late; a frame that falls more than one interval behind starts a
// new grid instead of catching up in a burst.
class TimerDisplayLink final : public QObject, public DisplayLink {
public:
    explicit TimerDisplayLink(QWidget* view, std::function<double()> clock = mediaTime);
    ~TimerDisplayLink() override;

    void setAction(Action action) override;
    void setPreferredRange(FrameRateRange range) override;
    bool isPaused() const override { return paused_; }
    void setPaused(bool paused) override;
    void invalidate() override;

    // Seconds between two frames with the current range and screen.
    double interval() const;

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire();
    void schedule();
    // Reads the refresh rate of the view's screen again, and follows that
    // screen's changes of rate: the screen is looked up only when the view
    // moves, not on every frame.
    void followScreen();

    QPointer<QWidget> view_;
    std::function<double()> clock_;
    QBasicTimer timer_;
    Action action_;
    FrameRateRange range_ = FrameRateRange::forRate(60);
    QPointer<QScreen> screen_;
    QMetaObject::Connection screenRateWatch_;
    // 0 while no screen gives a usable rate.
    double screenRate_ = 0;
    double nextFire_ = 0;
    bool paused_ = false;
    bool valid_ = true;
    // Lets a frame notice that its action destroyed the link.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace nemi
