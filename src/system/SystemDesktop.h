#pragma once

#include "core/policy/GuardFacts.h"
#include "core/protocol/DeviceHello.h"
#include "core/system/GlobalSpace.h"
#include "platform/DesktopInspection.h"
#include "system/MainThreadRead.h"
#include "system/PersonsFrontApp.h"
#include "system/WindowEntry.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

// The live view of the desktop that computer use relies on: the displays,
// the app in front (the person's, PersonsFrontApp, while this program's
// own windows hold the keyboard), the app whose window a click at a point
// would reach, the display to photograph, and whether this program holds
// the keyboard.
// Every call sees the desktop as it is now (a window list the server told
// no change of is not read again). Callable from any
// thread; what only the GUI thread may read is waited for at most mainWait,
// so a busy GUI thread (the overlay draws on it) never stalls a step.
class SystemDesktop {
public:
    static constexpr double defaultMainWait = 0.3;

    explicit SystemDesktop(std::shared_ptr<DesktopInspection> desktop, double mainWait = defaultMainWait);

    double mainWait() const { return mainWait_; }

    std::vector<DisplayInfo> displays() const;
    std::optional<AppContext> frontmost() const;
    // The display of the front app's first visible ordinary window, else the
    // one under the pointer, else the main one.
    std::optional<std::int64_t> preferredDisplay(std::optional<std::int32_t> frontPID, GlobalPoint pointer) const;
    // What a click at a point would reach: the app of the window there,
    // when the desktop tells its process or its app id, and whether there
    // is a window at all (none: the bare desktop).
    struct PointOwner {
        std::optional<AppContext> app;
        bool window = false;

        bool operator==(const PointOwner&) const = default;
    };
    std::vector<PointOwner> pointOwners(const std::vector<GlobalPoint>& points) const;
    // For each point, the app that owns the window a click there would reach.
    std::vector<std::optional<AppContext>> owners(const std::vector<GlobalPoint>& points) const;
    std::optional<AppContext> app(std::int32_t pid) const;
    std::optional<QString> appName(const AppContext& context) const;
    void activate(const AppContext& context) const;
    bool ownAppHoldsKeyboardFocus() const;
    std::optional<std::int64_t> ownKeyboardWindow() const;
    bool giveKeyboardTo(std::int64_t window) const;

    // The window list front to back; descriptions without what an entry needs
    // are left out.
    std::vector<WindowEntry> windowList() const;
    // This program's windows that take clicks; none when the GUI thread did
    // not answer in time.
    std::optional<std::set<std::int64_t>> ownClickableWindows() const;

private:
    MainThreadRead askOwnClickableWindows() const;

    std::shared_ptr<DesktopInspection> desktop_;
    double mainWait_;
    // Remembers the person's app; reading it changes nothing outside.
    mutable PersonsFrontApp front_;
};

} // namespace nemi
