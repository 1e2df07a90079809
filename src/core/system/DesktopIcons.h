#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/system/GlobalSpace.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// An icon on the desktop as the file manager shows it.
struct DesktopIcon {
    QString name;
    // In global points.
    GlobalRect frame;

    bool operator==(const DesktopIcon&) const = default;
};

// Which desktop icon belongs to a file, and whether an icon's frame is fit to
// fly from. Ties are never broken: a file two icons could be gets none.
namespace DesktopIcons {

// The largest side of an icon that is animated.
inline constexpr double largestSide = 512;
// The smallest side the desktop file tools animate.
inline constexpr double smallestSide = 16;

// The one icon named as the file, else the one named as the file manager
// shows it (its extension hidden); none when two or more share the name.
std::optional<DesktopIcon> match(const QString& fileName, const QString& shownName,
    const std::vector<DesktopIcon>& icons);

// Each side from smallest to largestSide, and its centre on a display.
bool isUsable(const GlobalRect& frame, const std::vector<DisplayInfo>& displays, double smallest);

// The pixel scale of the first display holding the frame's centre; 2 when
// none does.
double scale(const GlobalRect& frame, const std::vector<DisplayInfo>& displays);

} // namespace DesktopIcons
} // namespace nemi
