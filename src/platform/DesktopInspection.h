#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/system/GlobalSpace.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

// One on-screen window as the desktop describes it, in global points (y
// down); a field the desktop did not give is absent.
struct WindowDescription {
    std::optional<std::int64_t> number;
    std::optional<std::int32_t> pid;
    std::optional<QString> ownerName;
    std::optional<GlobalRect> bounds;
    std::optional<double> alpha;
    std::optional<std::int64_t> layer; // 0 for ordinary application windows
    // The id the safety rules know the owning app by, when it has one.
    std::optional<QString> appID;

    bool operator==(const WindowDescription&) const = default;
};

// What computer use reads of the desktop: its displays, its windows and the
// apps that own them, the keyboard focus, and bringing an app to the front.
// Every call sees the desktop as it is now and may come from any thread,
// except ownClickableWindows, which is for the GUI thread only.
class DesktopInspection {
public:
    virtual ~DesktopInspection() = default;

    // The displays, one of each set of mirrors, the main one flagged; empty
    // when none can be read.
    virtual std::vector<DisplayInfo> displays() = 0;
    // The on-screen windows front to back, the desktop background left out;
    // empty when the list cannot be read.
    virtual std::vector<WindowDescription> windows() = 0;
    // At least the windows whose bounds hold one of the points, front to
    // back, as they are now: a desktop that can give fewer than all of them
    // does, the others give every window.
    virtual std::vector<WindowDescription> windowsAt(const std::vector<GlobalPoint>& /*points*/) { return windows(); }
    virtual std::int32_t ownPID() const = 0;
    // The window numbers of this program's windows that are shown and take
    // clicks. GUI thread only.
    virtual std::set<std::int64_t> ownClickableWindows() = 0;
    // Whether the keyboard focus is in one of this program's windows; true
    // when that cannot be told.
    virtual bool ownAppHoldsKeyboardFocus() = 0;
    // The window number of this program's window that holds the keyboard
    // focus; none when another program's or no window holds it, or when
    // that cannot be told.
    virtual std::optional<std::int64_t> ownKeyboardWindow() { return std::nullopt; }
    // Gives the keyboard focus to a window of this program while it is
    // shown; whether it did.
    virtual bool giveKeyboardTo(std::int64_t /*window*/) { return false; }

    // The process of the app in front, if any.
    virtual std::optional<std::int32_t> frontmostPID() = 0;
    // The id the safety rules know a running app by; none when no app runs
    // with that process or it has no id.
    virtual std::optional<QString> appID(std::int32_t pid) = 0;
    // The name people see of a running app, or of an installed app by its id.
    virtual std::optional<QString> appName(std::int32_t pid) = 0;
    virtual std::optional<QString> appName(const QString& appID) = 0;
    // Asks for the app's window to come to the front; returns without
    // waiting for it.
    virtual void activate(std::int32_t pid) = 0;
};

} // namespace nemi
