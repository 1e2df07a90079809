#include "app/menubar/MenuBarWiggle.h"

#include "app/menubar/MenuBarGlyph.h"
#include "platform/ReducedMotion.h"

namespace nemi {

MenuBarWiggle::MenuBarWiggle(Timers& timers, const ReducedMotion& motion, std::function<void(double)> show)
    : timers_(timers)
    , motion_(motion)
    , show_(std::move(show))
{
}

MenuBarWiggle::~MenuBarWiggle()
{
    stop();
}

void MenuBarWiggle::setWiggling(bool on)
{
    stop();
    step_ = 0;
    if (on && !motion_.reducesMotion()) {
        next_ = timers_.schedule(interval, [this] { tick(); });
    }
}

void MenuBarWiggle::tick()
{
    next_.reset();
    if (motion_.reducesMotion()) {
        // Stands the glyph upright again rather than leave it tilted.
        step_ = 0;
        show_(0);
        return;
    }
    step_ = (step_ + 1) % MenuBarGlyph::wiggleAngles.size();
    show_(MenuBarGlyph::wiggleAngles[step_]);
    next_ = timers_.schedule(interval, [this] { tick(); });
}

void MenuBarWiggle::stop()
{
    if (next_) {
        timers_.cancel(*next_);
        next_.reset();
    }
}

} // namespace nemi
