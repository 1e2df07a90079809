#include "overlay/FlightHosts.h"

#include "overlay/CatStage.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/OverlayWindows.h"
#include "overlay/ScreenMapping.h"
#include "platform/ReducedMotion.h"
#include "platform/Timers.h"

#include <QScreen>

#include <chrono>
#include <cmath>

namespace nemi::FlightHosts {

ScreenDesc screenOf(const Rect& frame, const std::vector<ScreenDesc>& screens, std::optional<Rect> visibleFrame)
{
    for (const ScreenDesc& screen : screens) {
        if (std::abs(screen.frame.x - frame.x) < 1.0 && std::abs(screen.frame.y - frame.y) < 1.0) {
            return screen;
        }
    }
    return {.id = 0, .frame = frame, .visibleFrame = visibleFrame.value_or(frame)};
}

Rect toDesktop(QRectF rect)
{
    const Vec2 origin = ScreenMapping::toDesktop(rect.bottomLeft(), ScreenMapping::primaryHeight());
    return {origin.x, origin.y, rect.width(), rect.height()};
}

std::vector<FileFlights::Host> of(const std::vector<std::unique_ptr<OverlayWindow>>& windows,
                                  const std::vector<ScreenDesc>& screens)
{
    std::vector<FileFlights::Host> hosts;
    hosts.reserve(windows.size());
    for (const auto& window : windows) {
        OverlayView& view = window->overlayView();
        const Rect frame = view.frameGlobal();
        std::optional<Rect> visible;
        if (const QScreen* screen = window->screen()) {
            visible = ScreenMapping::toDesktop(screen->availableGeometry(), ScreenMapping::primaryHeight());
        }
        hosts.push_back({&view, frame, screenOf(frame, screens, visible), window->isVisible()});
    }
    return hosts;
}

FileFlights::Providers providers(const OverlayWindows& windows, const std::vector<ScreenDesc>& screens,
    const CatStage& stage, Timers& timers, const ReducedMotion* reducedMotion, std::function<double()> now)
{
    return {
        .hosts = [&windows, &screens] { return of(windows.all(), screens); },
        .toDesktop = toDesktop,
        .reducesMotion = [reducedMotion] { return reducedMotion && reducedMotion->reducesMotion(); },
        .icon = {},
        .catBox =
            [&stage] {
                const Rect& frame = stage.catFrame();
                return frame.w > 0 && frame.h > 0 ? std::optional(frame) : std::nullopt;
            },
        .after = [&timers](double seconds, std::function<void()> work) {
            timers.schedule(std::chrono::milliseconds(std::llround(seconds * 1000)), std::move(work));
        },
        .now = std::move(now),
    };
}

} // namespace nemi::FlightHosts
