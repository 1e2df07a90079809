#include "overlay/linux/X11WindowScan.h"

#include "overlay/WindowSurfaceProvider.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11WindowList.h"

#include <X11/Xlib.h>

#include <memory>
#include <unistd.h>

namespace nemi {

WindowScanner::Scan x11WindowScan()
{
    Display* display = x11::display();
    if (!display) {
        return {};
    }
    std::shared_ptr<X11WindowList> list = X11WindowList::open(DisplayString(display));
    if (!list) {
        return {};
    }
    const std::int64_t ownPID = getpid();
    return {[list, ownPID](const std::vector<ScreenDesc>& screens, double minStandWidth) {
                return WindowSurfaceProvider::poll(
                    list->windows(WindowSurfaceProvider::primaryHeight(screens)), screens, minStandWidth, ownPID);
            },
        [list, ownPID](const std::vector<ScreenDesc>& screens, double minStandWidth) -> std::optional<WindowPoll> {
            std::optional<std::vector<WindowRecord>> windows
                = list->windowsIfUnchanged(WindowSurfaceProvider::primaryHeight(screens));
            if (!windows) {
                return std::nullopt;
            }
            return WindowSurfaceProvider::poll(*windows, screens, minStandWidth, ownPID);
        }};
}

} // namespace nemi
