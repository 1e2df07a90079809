#include "core/system/DesktopIcons.h"

#include <algorithm>
#include <iterator>

namespace nemi {

namespace {

std::vector<DesktopIcon> named(const QString& name, const std::vector<DesktopIcon>& icons)
{
    std::vector<DesktopIcon> found;
    std::ranges::copy_if(icons, std::back_inserter(found), [&](const DesktopIcon& icon) { return icon.name == name; });
    return found;
}

std::optional<DesktopIcon> only(const std::vector<DesktopIcon>& icons)
{
    return icons.size() == 1 ? std::optional(icons.front()) : std::nullopt;
}

const DisplayInfo* displayHolding(const GlobalRect& frame, const std::vector<DisplayInfo>& displays)
{
    const GlobalPoint centre{frame.midX(), frame.midY()};
    const auto found = std::ranges::find_if(displays, [&](const DisplayInfo& display) {
        return holds({display.originX, display.originY, display.pointsWidth, display.pointsHeight}, centre);
    });
    return found == displays.end() ? nullptr : &*found;
}

} // namespace

std::optional<DesktopIcon> DesktopIcons::match(const QString& fileName, const QString& shownName,
    const std::vector<DesktopIcon>& icons)
{
    const auto byFileName = named(fileName, icons);
    return byFileName.empty() ? only(named(shownName, icons)) : only(byFileName);
}

bool DesktopIcons::isUsable(const GlobalRect& frame, const std::vector<DisplayInfo>& displays, double smallest)
{
    const auto fits = [&](double side) { return side >= smallest && side <= largestSide; };
    return fits(frame.w) && fits(frame.h) && displayHolding(frame, displays) != nullptr;
}

double DesktopIcons::scale(const GlobalRect& frame, const std::vector<DisplayInfo>& displays)
{
    const DisplayInfo* display = displayHolding(frame, displays);
    return display ? display->scale : 2.0;
}

} // namespace nemi
