#include "overlay/linux/X11WindowScan.h"

#include "overlay/WindowSurfaceProvider.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11WindowList.h"

#include <X11/Xlib.h>

#include <memory>
#include <mutex>
#include <unistd.h>

namespace nemi {

namespace {

// The last reading's windows and the scan they gave. A desktop at rest
// lists the same windows in every reading, a few times a second: their
// window tops and covered screens are worked out again only when they, or
// the screens, change.
class KeptPoll {
public:
    explicit KeptPoll(std::int64_t ownPID)
        : ownPID_(ownPID)
    {
    }

    std::shared_ptr<const WindowPoll> of(
        std::vector<WindowRecord> windows, const std::vector<ScreenDesc>& screens, double minStandWidth)
    {
        const std::lock_guard lock(mutex_);
        if (!poll_ || poll_->windows != windows || screens_ != screens || minStandWidth_ != minStandWidth) {
            poll_ = std::make_shared<const WindowPoll>(
                WindowSurfaceProvider::poll(std::move(windows), screens, minStandWidth, ownPID_));
            screens_ = screens;
            minStandWidth_ = minStandWidth;
        }
        return poll_;
    }

private:
    const std::int64_t ownPID_;
    // Readings come from the scan's thread and the GUI thread in turn.
    std::mutex mutex_;
    std::shared_ptr<const WindowPoll> poll_;
    std::vector<ScreenDesc> screens_;
    double minStandWidth_ = 0;
};

} // namespace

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
    auto kept = std::make_shared<KeptPoll>(getpid());
    return {[list, kept](const std::vector<ScreenDesc>& screens, double minStandWidth) {
                return *kept->of(
                    list->windows(WindowSurfaceProvider::primaryHeight(screens)), screens, minStandWidth);
            },
        [list, kept](
            const std::vector<ScreenDesc>& screens, double minStandWidth) -> std::shared_ptr<const WindowPoll> {
            std::optional<std::vector<WindowRecord>> windows
                = list->windowsIfUnchanged(WindowSurfaceProvider::primaryHeight(screens));
            if (!windows) {
                return nullptr;
            }
            return kept->of(std::move(*windows), screens, minStandWidth);
        }};
}

} // namespace nemi
