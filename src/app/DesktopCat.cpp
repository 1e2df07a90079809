#include "app/DesktopCat.h"

#include "app/DesktopWindows.h"
#include "overlay/DesktopPointer.h"
#include "overlay/MediaTime.h"
#include "overlay/PanelFrames.h"
#include "overlay/ScreenMapping.h"
#include "overlay/TimerDisplayLink.h"
#include "overlay/linux/X11PointerMotion.h"
#include "overlay/linux/X11WindowScan.h"

namespace nemi {

namespace {

OverlayManager::Environment environmentOf(
    DesktopCat::Parts& parts, const LinuxPowerMode& powerMode, ComputerActivity& activity)
{
    OverlayManager::Environment environment;
    environment.screens = [] { return ScreenMapping::screens(); };
    environment.pointerLocation = desktopPointerLocation;
    environment.eventClock = mediaTime;
    environment.displayUUID = [](std::int64_t id) { return ScreenMapping::identity(id); };
    environment.makeDisplayLink = [](QWidget* view) { return std::make_unique<TimerDisplayLink>(view); };
    environment.pointerMotion = []() -> std::unique_ptr<PointerMotion> { return X11PointerMotion::open(); };
    environment.powerMode = &powerMode;
    environment.reducedMotion = &parts.reducedMotion;
    environment.computerActivity = &activity;
    environment.announcer = &parts.windows.announcer();
    environment.timers = &parts.timers;
    environment.shaper = &parts.windows.shaper();
    environment.compositor = parts.windows.compositor();
    environment.pictureWindows = &parts.windows.pictureWindows();
    environment.drawnRegions = parts.windows.drawnRegions().get();
    environment.makeRenderer = std::move(parts.makeRenderer);
    environment.windowScan = x11WindowScan();
    environment.panelFrames = ownPanelFrames;
    environment.workWindows = ownWorkWindowFrames;
    return environment;
}

} // namespace

DesktopCat::DesktopCat(Parts parts)
    : overlay_(environmentOf(parts, powerMode_, activity_), parts.settings)
{
}

DesktopCat::~DesktopCat() = default;

} // namespace nemi
