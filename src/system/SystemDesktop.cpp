#include "system/SystemDesktop.h"

#include "core/system/DisplayLayout.h"

#include <algorithm>

namespace nemi {

namespace {

// Descriptions without what an entry needs are left out.
std::vector<WindowEntry> entries(const std::vector<WindowDescription>& descriptions)
{
    std::vector<WindowEntry> entries;
    for (const WindowDescription& description : descriptions) {
        if (std::optional<WindowEntry> entry = WindowEntry::from(description)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

} // namespace

SystemDesktop::SystemDesktop(std::shared_ptr<DesktopInspection> desktop, double mainWait)
    : desktop_(std::move(desktop))
    , mainWait_(mainWait)
{
}

std::vector<DisplayInfo> SystemDesktop::displays() const
{
    return desktop_->displays();
}

std::optional<AppContext> SystemDesktop::frontmost() const
{
    const std::optional<std::int32_t> pid = front_.resolve(
        desktop_->frontmostPID(), desktop_->ownPID(), [this] { return desktop_->ownAppHoldsKeyboardFocus(); },
        [this] { return windowList(); });
    return pid ? app(*pid) : std::nullopt;
}

std::optional<std::int64_t> SystemDesktop::preferredDisplay(
    std::optional<std::int32_t> frontPID, GlobalPoint pointer) const
{
    const DisplayLayout layout{displays()};
    if (frontPID) {
        const std::vector<WindowEntry> windows = windowList();
        const auto front = std::find_if(windows.begin(), windows.end(), [&](const WindowEntry& w) {
            return w.pid == *frontPID && w.layer == 0 && w.isVisible();
        });
        if (front != windows.end()) {
            if (const auto shown = layout.display(GlobalPoint{front->bounds.midX(), front->bounds.midY()})) {
                return shown->display;
            }
        }
    }
    if (const auto under = layout.display(pointer)) {
        return under->display;
    }
    const std::optional<DisplayInfo> main = layout.main();
    return main ? std::optional(main->display) : std::nullopt;
}

std::vector<std::optional<AppContext>> SystemDesktop::owners(const std::vector<GlobalPoint>& points) const
{
    std::vector<std::optional<AppContext>> apps;
    for (PointOwner& owner : pointOwners(points)) {
        apps.push_back(std::move(owner.app));
    }
    return apps;
}

std::vector<SystemDesktop::PointOwner> SystemDesktop::pointOwners(const std::vector<GlobalPoint>& points) const
{
    if (points.empty()) {
        return {};
    }
    // Asked first: the GUI thread reads this program's windows while this
    // thread reads the others.
    const MainThreadRead ownWindows = askOwnClickableWindows();
    const std::vector<WindowEntry> windows = entries(desktop_->windowsAt(points));
    const std::optional<std::set<std::int64_t>> clickable = ownWindows.value();
    const std::int32_t ownPID = desktop_->ownPID();
    std::vector<PointOwner> found;
    found.reserve(points.size());
    for (const GlobalPoint& point : points) {
        const auto hit = std::find_if(windows.begin(), windows.end(), [&](const WindowEntry& w) {
            if (!(w.bounds.w > 0 && w.bounds.h > 0) || !w.isVisible() || !holds(w.bounds, point)) {
                return false;
            }
            // This program's windows that let clicks through (the cat's
            // overlay) are passed by; unknown, they count like any other.
            return w.pid != ownPID || !clickable || clickable->contains(w.number);
        });
        if (hit == windows.end()) {
            found.push_back({});
            continue;
        }
        // The window names its app: no second reading of the desktop.
        const std::optional<std::int32_t> pid = hit->pid > 0 ? std::optional(hit->pid) : std::nullopt;
        found.push_back({pid || hit->appID ? std::optional(AppContext{hit->appID, pid, std::nullopt}) : std::nullopt,
            true});
    }
    return found;
}

std::optional<AppContext> SystemDesktop::app(std::int32_t pid) const
{
    if (pid < 1) {
        return std::nullopt;
    }
    return AppContext{desktop_->appID(pid), pid, std::nullopt};
}

std::optional<QString> SystemDesktop::appName(const AppContext& context) const
{
    if (context.pid) {
        if (std::optional<QString> name = desktop_->appName(*context.pid)) {
            return name;
        }
    }
    return context.bundleID ? desktop_->appName(*context.bundleID) : std::nullopt;
}

void SystemDesktop::activate(const AppContext& context) const
{
    if (context.pid) {
        desktop_->activate(*context.pid);
    }
}

bool SystemDesktop::ownAppHoldsKeyboardFocus() const
{
    return desktop_->ownAppHoldsKeyboardFocus();
}

std::optional<std::int64_t> SystemDesktop::ownKeyboardWindow() const
{
    return desktop_->ownKeyboardWindow();
}

bool SystemDesktop::giveKeyboardTo(std::int64_t window) const
{
    return desktop_->giveKeyboardTo(window);
}

std::vector<WindowEntry> SystemDesktop::windowList() const
{
    return entries(desktop_->windows());
}

std::optional<std::set<std::int64_t>> SystemDesktop::ownClickableWindows() const
{
    return askOwnClickableWindows().value();
}

MainThreadRead SystemDesktop::askOwnClickableWindows() const
{
    return MainThreadRead([desktop = desktop_] { return desktop->ownClickableWindows(); }, mainWait_);
}

} // namespace nemi
