#pragma once

#include "platform/Accessibility.h"
#include "platform/DesktopInspection.h"
#include "platform/SyntheticEvents.h"
#include "tools/ExecutorQueues.h"
#include "tools/LiveToolRouter.h"

#include <QByteArray>

#include <memory>

namespace nemi {

class DeviceToolHost;
class DesktopCatPort;
class OverlayManager;
class OverlayPet;

// The device tools of the program: the tool router with the overlay's cat,
// the desktop's targets read through AT-SPI and the browser tools (none
// without a display or synthetic input), plugged into the tool host.
class AppDeviceTools {
public:
    // accessibilityReader: the program that reads other apps' accessibility;
    // settingsFile: the program's settings, which the video tools read.
    AppDeviceTools(SafeTools& tools, const Workspace& workspace, const QByteArray& displayName, OverlayManager& overlay,
        DesktopCatPort& cat, ExecutorQueues& queues, std::shared_ptr<SyntheticEvents> events,
        const QString& accessibilityReader, const QString& settingsFile);
    AppDeviceTools(const AppDeviceTools&) = delete;
    AppDeviceTools& operator=(const AppDeviceTools&) = delete;
    ~AppDeviceTools();

    // The host runs its decided calls, asks what this computer supports,
    // whether a file shows on the desktop and which app a close would close.
    void plug(DeviceToolHost& host);

    ToolRouter& router() { return live_.router(); }
    // The desktop and its accessibility as these tools read them, which
    // computer use shares; none off X11.
    const std::shared_ptr<DesktopInspection>& inspection() const { return inspection_; }
    const std::shared_ptr<Accessibility>& accessibility() const { return accessibility_; }

private:
    std::shared_ptr<OverlayPet> pet_;
    // What the desktop targets and the browser tools read; none off X11.
    std::shared_ptr<DesktopInspection> inspection_;
    std::shared_ptr<Accessibility> accessibility_;
    LiveToolRouter live_;
};

} // namespace nemi
