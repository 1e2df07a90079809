#pragma once

#include "tools/ExecutorQueues.h"
#include "tools/LiveToolRouter.h"

#include <QByteArray>

#include <memory>

namespace nemi {

class DeviceToolHost;
class DesktopCatPort;
class OverlayManager;
class OverlayPet;

// The device tools of the program: the tool router with the overlay's cat
// and the desktop's targets read through AT-SPI, plugged into the tool host.
class AppDeviceTools {
public:
    AppDeviceTools(SafeTools& tools, const Workspace& workspace, const QByteArray& displayName, OverlayManager& overlay,
        DesktopCatPort& cat, ExecutorQueues& queues);
    AppDeviceTools(const AppDeviceTools&) = delete;
    AppDeviceTools& operator=(const AppDeviceTools&) = delete;
    ~AppDeviceTools();

    // The host runs its decided calls, asks what this computer supports,
    // whether a file shows on the desktop and which app a close would close.
    void plug(DeviceToolHost& host);

private:
    std::shared_ptr<OverlayPet> pet_;
    LiveToolRouter live_;
};

} // namespace nemi
