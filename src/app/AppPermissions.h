#pragma once

#include "app/LivePermissionsMonitor.h"
#include "platform/linux/LinuxPermissionProbes.h"
#include "platform/linux/ProcessRelauncher.h"
#include "tools/PermissionCenter.h"
#include "tools/PermissionsMonitor.h"

#include <functional>

namespace nemi {

class SettingsStore;
class Timers;

// The permissions as the program keeps them: the desktop's probes under the
// permission center, which the agent and computer use read; what starts
// Nemi anew when a permission works only after a restart; and the windows'
// view of them, which restarts through the shell's quit path and speaks
// through the toasts. GUI thread.
class AppPermissions {
public:
    struct Parts {
        SettingsStore& settings;
        Timers& timers;
        // What starts Nemi anew; this program file when none.
        Relauncher* relauncher = nullptr;
        // The program's one way to quit.
        std::function<void()> quit;
        std::function<void(NemiToastMessage)> toast;
    };

    // Everything given outlives it.
    explicit AppPermissions(Parts parts);
    AppPermissions(const AppPermissions&) = delete;
    AppPermissions& operator=(const AppPermissions&) = delete;

    PermissionCenter& center() { return center_; }
    PermissionsMonitor& monitor() { return monitor_; }
    // The model's port.
    LivePermissionsMonitor& port() { return port_; }

private:
    LinuxPermissionProbes probes_;
    PermissionCenter center_;
    ProcessRelauncher programRelauncher_;
    PermissionsMonitor monitor_;
    LivePermissionsMonitor port_{monitor_};
};

} // namespace nemi
