#pragma once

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
    explicit PlainTools(OwnFolders own);
    PlainTools(const PlainTools&) = delete;
    PlainTools& operator=(const PlainTools&) = delete;
    ~PlainTools();

    const LinuxWorkspace& workspace() const { return workspace_; }
    SafeTools& tools() { return tools_; }
    // The places the tool policy treats apart: the program's own folders and
    // the Trash's own folder, which the trash tool fills.
    PolicyEngine::Places places() const { return {tools_.ownFolders(), trash_.homeFolder()}; }
    // None off X11.
    const SystemDesktop* desktop() const { return desktop_.get(); }

private:
    LinuxWorkspace workspace_;
    FreedesktopTrash trash_{workspace_.dataHome(), QStringList{workspace_.home()} + workspace_.volumeRoots()};
    WalkFileIndex fileIndex_;
    SafeTools tools_;
    std::unique_ptr<SystemDesktop> desktop_;
};

} // namespace nemi
