#pragma once

#include "platform/PermissionProbes.h"

#include <QByteArray>
#include <QDBusConnection>

#include <functional>
#include <memory>
#include <mutex>

typedef struct xcb_connection_t xcb_connection_t;

namespace nemi {

class AtSpiStatusWatch;

// Whether the AT-SPI bus on the session bus says accessibility is switched
// on: nothing when it does, else whether nobody answered within a second or
// it said no.
PermissionCheck atSpiCheck(const QDBusConnection& bus);
bool atSpiEnabled(const QDBusConnection& bus);

// The permissions on an X11 desktop. Screen Recording is granted when the
// display is a real X server (not Xwayland, whose root window holds only the
// X programs' windows) and lets us read the root window's pixels; it takes
// effect at once, with no restart. Accessibility is granted when the display
// has the XTest extension (to post input) and the AT-SPI bus, asked on the
// session bus, says accessibility is enabled. The accessibility prompt
// switches AT-SPI on; capture has nothing to ask, and the desktop has no
// settings pane for either.
//
// Xwayland is told by the server itself: its XWAYLAND extension, or input
// devices named "xwayland-…" on servers too old for the extension. The
// session's variables are not asked: they say what the login chose, not
// what this display is, and a test's private server inherits them.
class LinuxPermissionProbes final : public PermissionProbes {
public:
    // The display named by DISPLAY and the session bus.
    LinuxPermissionProbes();
    // An empty display name means there is no display.
    LinuxPermissionProbes(QByteArray displayName, QDBusConnection bus);
    LinuxPermissionProbes(const LinuxPermissionProbes&) = delete;
    LinuxPermissionProbes& operator=(const LinuxPermissionProbes&) = delete;
    ~LinuxPermissionProbes() override;

    PermissionCheck screenCapture() override;
    PermissionCheck accessibility() override;
    bool grantWaitsForRestart(Permission permission) const override;
    void requestScreenCapture() override {}
    void requestAccessibility() override;
    void watch(std::function<void()> changed) override;

private:
    // The connection to the display, made again after it broke; none
    // without a display. Called with m_lock held.
    xcb_connection_t* connection();
    PermissionCheck xtestCheck();

    QByteArray m_displayName;
    QDBusConnection m_bus;
    std::mutex m_lock; // the connection is shared by the GUI thread and the executor
    xcb_connection_t* m_connection = nullptr;
    std::unique_ptr<AtSpiStatusWatch> m_watch;
};

} // namespace nemi
