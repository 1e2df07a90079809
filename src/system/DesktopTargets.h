#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/system/DesktopIcons.h"
#include "core/system/GlobalSpace.h"
#include "platform/Accessibility.h"
#include "platform/DesktopInspection.h"
#include "system/Uptime.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nemi {

// Where the things a desktop file tool acts out lie on the screen: the icons
// on the desktop, the Trash, a window's close button. Each is read through a
// seam, so the rules run without a desktop; every call reads afresh. Any
// failure gives fewer icons or no frame, and the tool then runs without the
// cat's act. Callable from any thread.
class DesktopTargets {
public:
    using Icon = DesktopIcon;

    // The icon walk's budgets: elements, the deepest level read (the app's
    // windows are level 0; icons sit up to four levels inside them), and
    // seconds.
    static constexpr int iconBudget = 800;
    static constexpr int iconDepth = 4;
    static constexpr double iconDeadline = 1.5;

    std::function<std::vector<Icon>()> icons = [] { return std::vector<Icon>{}; };
    std::function<std::vector<DisplayInfo>()> displays = [] { return std::vector<DisplayInfo>{}; };
    // The folder whose files the desktop shows as icons.
    std::optional<QString> desktopFolder;
    std::function<std::optional<GlobalRect>()> trash = [] { return std::optional<GlobalRect>{}; };
    std::function<std::optional<GlobalRect>(std::int32_t pid)> closeButton
        = [](std::int32_t) { return std::optional<GlobalRect>{}; };

    // The desktop as it is: the icons of the app that owns the desktop
    // window (desktopOwner names its process), the one of them named as the
    // Trash, the displays, and the desktop folder the user's folders name.
    // Close buttons are none: window managers draw them outside every app's
    // accessibility tree.
    static DesktopTargets live(std::shared_ptr<Accessibility> accessibility, std::shared_ptr<DesktopInspection> desktop,
        std::function<std::optional<std::int32_t>()> desktopOwner);

    // The frame of the icon of a file that lies directly in the desktop
    // folder, when one icon is the file's and its frame is fit to animate.
    // The desktop is walked only for such a file.
    std::optional<GlobalRect> iconFrame(const QString& filePath) const;
    // The same among icons already read.
    std::optional<GlobalRect> iconFrame(const QString& filePath, const std::vector<Icon>& read) const;
    // The pixel scale of the display holding the frame's centre; 2 when none.
    double scale(const GlobalRect& frame) const;

    // The named icons and list items of an app's windows (the app that draws
    // the desktop), within the walk's budgets, in the order found.
    static std::vector<Icon> iconsOf(Accessibility& accessibility, const AXElement& app, const Uptime& uptime);
    // The icon among them named as the Trash, in any of the desktop's
    // languages.
    static std::optional<GlobalRect> trashAmong(const std::vector<Icon>& icons);
    // The name the desktop shows for a file.
    static QString shownName(const QString& filePath);
    // Whether two folders are the same once links are resolved.
    static bool sameFolder(const QString& a, const QString& b);

private:
    bool liesOnDesktop(const QString& filePath) const;
    std::optional<GlobalRect> usableIcon(const QString& filePath, const std::vector<Icon>& read) const;
};

} // namespace nemi
