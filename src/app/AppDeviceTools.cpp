#include "app/AppDeviceTools.h"

#include "agent/DeviceToolHost.h"
#include "app/OverlayPet.h"
#include "platform/linux/AppIdAliases.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/FreedesktopThumbnails.h"
#include "platform/linux/LinuxPermissionProbes.h"
#include "platform/linux/QtSettingsStore.h"
#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11DesktopWindow.h"
#include "platform/linux/X11OpenApps.h"
#include "platform/linux/X11SecureInput.h"
#include "tools/browser/LiveBrowserTools.h"

#include <QDBusConnection>

namespace nemi {

namespace {

// Asked at each use: the desktop's accessibility can be turned on or off while Nemi runs.
bool accessibilityOn()
{
    return atSpiEnabled(QDBusConnection::sessionBus());
}

// None without a display.
std::shared_ptr<DesktopInspection> inspectionOn(const QByteArray& displayName, const Workspace& workspace)
{
    return displayName.isEmpty() ? nullptr : X11DesktopInspection::open(displayName, &workspace);
}

std::shared_ptr<Accessibility> accessibilityOf(
    const std::shared_ptr<DesktopInspection>& inspection, const QString& reader)
{
    if (!inspection) {
        return nullptr;
    }
    return std::make_shared<AtspiAccessibility>(inspection, accessibilityOn, AtspiAccessibility::spawning(reader));
}

// The desktop's icons, Trash and displays; none without a display.
DesktopTargets targetsOf(const std::shared_ptr<DesktopInspection>& inspection,
    const std::shared_ptr<Accessibility>& accessibility, const QByteArray& displayName)
{
    if (!inspection) {
        return {};
    }
    std::shared_ptr<X11DesktopWindow> desktopWindow = X11DesktopWindow::open(displayName);
    return DesktopTargets::live(accessibility, inspection,
        [desktopWindow] { return desktopWindow ? desktopWindow->owner() : std::nullopt; });
}

// The browser and video tools; none without a display or its keyboard.
std::shared_ptr<BrowserTools> browserToolsOf(const std::shared_ptr<DesktopInspection>& inspection,
    const std::shared_ptr<Accessibility>& accessibility, const QByteArray& displayName, SafeTools& tools,
    const Workspace& workspace, std::shared_ptr<SyntheticEvents> events, const QString& settingsFile)
{
    std::shared_ptr<SecureInput> secureInput = inspection ? X11SecureInput::open(displayName) : nullptr;
    if (!secureInput || !events) {
        return nullptr;
    }
    BrowserControl::Surroundings control;
    control.accessibility = accessibility;
    control.desktop = std::make_shared<SystemDesktop>(inspection);
    control.events = std::move(events);
    control.secureInput = std::move(secureInput);
    control.defaultBrowser = [&workspace] { return workspace.defaultBrowser(); };
    control.accessibilityAllowed = accessibilityOn;
    control.appID = AppIdAliases::canonical;
    return std::make_shared<LiveBrowserTools>(LiveBrowserTools::Surroundings{
        std::move(control),
        [&tools](const std::optional<QString>& link) { return tools.openURL(link); },
        // Read on the executor, apart from the GUI thread's store.
        [settingsFile] { return QtSettingsStore::valueIn(settingsFile, VideoSearch::siteKey); },
    });
}

} // namespace

AppDeviceTools::AppDeviceTools(SafeTools& tools, const Workspace& workspace, const QByteArray& displayName,
    OverlayManager& overlay, DesktopCatPort& cat, ExecutorQueues& queues, std::shared_ptr<SyntheticEvents> events,
    const QString& accessibilityReader, const QString& settingsFile)
    : pet_(std::make_shared<OverlayPet>(overlay, cat))
    , inspection_(inspectionOn(displayName, workspace))
    , accessibility_(accessibilityOf(inspection_, accessibilityReader))
    , live_({tools, workspace, PolicyEngine::defaultBlocklist(),
          displayName.isEmpty() ? nullptr : X11OpenApps::open(displayName, &workspace), FreedesktopThumbnails::finder(),
          AppIdAliases::canonical, targetsOf(inspection_, accessibility_, displayName),
          [&queues](std::function<void()> work) { queues.executor.post(std::move(work)); }, pet_})
{
    live_.router().browser
        = browserToolsOf(inspection_, accessibility_, displayName, tools, workspace, std::move(events), settingsFile);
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
