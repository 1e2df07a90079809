#include "support/overlayenv/OverlayDefaults.h"

#include "overlay/DesktopPointer.h"
#include "overlay/MediaTime.h"
#include "overlay/ScreenMapping.h"
#include "overlay/TimerDisplayLink.h"
#include "overlay/linux/X11PointerMotion.h"
#include "platform/QtTimers.h"
#include "platform/linux/X11Compositor.h"
#include "platform/linux/X11PictureWindows.h"
#include "platform/linux/X11WindowShaper.h"
#include "support/platform/RecordingAnnouncer.h"

namespace nemi::test {

namespace {

// The piece kept in `slot`, made the first time an environment lacks it.
template <typename Piece, typename Make>
Piece* made(std::unique_ptr<Piece>& slot, Make make)
{
    if (!slot) {
        slot = make();
    }
    return slot.get();
}

} // namespace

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
        env.timers = made(timers_, [] { return std::make_unique<QtTimers>(); });
    }
    if (!env.shaper) {
        env.shaper = made(shaper_, [] { return std::make_unique<X11WindowShaper>(); });
    }
    if (!env.compositor) {
        env.compositor = made(compositor_, [] { return X11Compositor::open(); });
    }
    if (!env.announcer) {
        env.announcer = made(announcer_, [] { return std::make_unique<RecordingAnnouncer>(); });
    }
    if (!env.pictureWindows) {
        env.pictureWindows = made(pictureWindows_, [] { return std::make_unique<X11PictureWindows>(); });
    }
    return env;
}

} // namespace nemi::test
