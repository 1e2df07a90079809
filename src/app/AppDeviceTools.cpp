#include "app/AppDeviceTools.h"

#include "agent/DeviceToolHost.h"
#include "app/OverlayPet.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/LinuxPermissionProbes.h"
#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11DesktopWindow.h"

#include <QDBusConnection>

namespace nemi {

namespace {

// The desktop's icons, Trash and displays as the X display and AT-SPI show
// them; none without a display.
DesktopTargets targetsOn(const QByteArray& displayName, const Workspace& workspace)
{
    std::shared_ptr<DesktopInspection> inspection
        = displayName.isEmpty() ? nullptr : X11DesktopInspection::open(displayName, &workspace);
    if (!inspection) {
        return {};
    }
    auto accessibility = std::make_shared<AtspiAccessibility>(
        inspection, [] { return atSpiEnabled(QDBusConnection::sessionBus()); });
    return DesktopTargets::live(std::move(accessibility), std::move(inspection),
        [displayName] { return desktopWindowOwner(displayName); });
}

} // namespace

AppDeviceTools::AppDeviceTools(SafeTools& tools, const Workspace& workspace, const QByteArray& displayName,
    OverlayManager& overlay, DesktopCatPort& cat, ExecutorQueues& queues)
    : pet_(std::make_shared<OverlayPet>(overlay, cat))
    , live_({tools, workspace, PolicyEngine::defaultBlocklist(), displayName, targetsOn(displayName, workspace),
          [&queues](std::function<void()> work) { queues.executor.post(std::move(work)); }, pet_})
{
}

AppDeviceTools::~AppDeviceTools() = default;

void AppDeviceTools::plug(DeviceToolHost& host)
{
    const std::shared_ptr<ToolRouter>& router = live_.shared();
    host.execute = [router](const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel,
                       DeviceToolHost::Completion done) { router->run(invocation, std::move(cancel), std::move(done)); };
    host.supports = [router](const QString& tool) { return router->supports(tool); };
    host.hasPlaceOnScreen = [router](const ToolCall& call) { return router->hasPlaceOnScreen(call); };
    host.appToQuit = [router](const ToolCall& call) { return router->appToQuit(call); };
}

} // namespace nemi
