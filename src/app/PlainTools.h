#pragma once

#include "app/DevicePolicy.h"
#include "platform/linux/FreedesktopTrash.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/WalkFileIndex.h"
#include "system/SystemDesktop.h"
#include "tools/SafeTools.h"

#include <memory>

namespace nemi {

// The plain device tools over this person's home (the workspace, its trash
// and file index under SafeTools, kept out of the program's own folders) and
// the desktop as the agent's greeting reads it: the displays and the app in
// front, none off X11. Made before the executor queues, whose work runs the
// tools until the queues end.
class PlainTools {
public:
    // The policy and its places outlive the tools.
    explicit PlainTools(const DevicePolicy& policy);
    PlainTools(const PlainTools&) = delete;
    PlainTools& operator=(const PlainTools&) = delete;
    ~PlainTools();

    const LinuxWorkspace& workspace() const { return workspace_; }
    SafeTools& tools() { return tools_; }
    // The tool policy over this home, with the Trash's own folder, which the
    // trash tool fills.
    PolicyEngine policy() const { return policy_.engine(trash_.homeFolder()); }
    // None off X11.
    const SystemDesktop* desktop() const { return desktop_.get(); }

private:
    const DevicePolicy& policy_;
    LinuxWorkspace workspace_;
    FreedesktopTrash trash_{workspace_.dataHome(), QStringList{workspace_.home()} + workspace_.volumeRoots()};
    WalkFileIndex fileIndex_;
    SafeTools tools_;
    std::unique_ptr<SystemDesktop> desktop_;
};

} // namespace nemi
