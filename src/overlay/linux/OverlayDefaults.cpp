#include "overlay/linux/OverlayDefaults.h"

#include "overlay/DesktopPointer.h"
#include "overlay/MediaTime.h"
#include "overlay/ScreenMapping.h"
#include "overlay/TimerDisplayLink.h"
#include "overlay/linux/X11PointerMotion.h"
#include "platform/QtTimers.h"
#include "platform/linux/SilentAnnouncer.h"
#include "platform/linux/X11Compositor.h"
#include "platform/linux/X11PictureWindows.h"
#include "platform/linux/X11WindowShaper.h"

namespace nemi {

OverlayDefaults::OverlayDefaults() = default;

OverlayDefaults::~OverlayDefaults() = default;

OverlayManager::Environment OverlayDefaults::fill(OverlayManager::Environment env)
{
    if (!env.screens) {
        env.screens = [] { return ScreenMapping::screens(); };
    }
    if (!env.pointerLocation) {
        env.pointerLocation = desktopPointerLocation;
    }
    if (!env.eventClock) {
        env.eventClock = mediaTime;
    }
    if (!env.displayUUID) {
        env.displayUUID = [](std::int64_t id) { return ScreenMapping::identity(id); };
    }
    if (!env.makeDisplayLink) {
        env.makeDisplayLink = [](QWidget* view) { return std::make_unique<TimerDisplayLink>(view); };
    }
    if (!env.pointerMotion) {
        env.pointerMotion = []() -> std::unique_ptr<PointerMotion> { return X11PointerMotion::open(); };
    }
    if (!env.timers) {
        timers_ = std::make_unique<QtTimers>();
        env.timers = timers_.get();
    }
    if (!env.shaper) {
        shaper_ = std::make_unique<X11WindowShaper>();
        env.shaper = shaper_.get();
    }
    if (!env.compositor) {
        compositor_ = X11Compositor::open();
        env.compositor = compositor_.get();
    }
    if (!env.announcer) {
        announcer_ = std::make_unique<SilentAnnouncer>();
        env.announcer = announcer_.get();
    }
    if (!env.pictureWindows) {
        pictureWindows_ = std::make_unique<X11PictureWindows>();
        env.pictureWindows = pictureWindows_.get();
    }
    return env;
}

} // namespace nemi
