#pragma once

#include "core/Result.h"
#include "support/platform/ChildProcess.h"

#include <memory>

typedef struct _XDisplay Display;

namespace nemi::test {

// An X system tray (trayer) on the display DISPLAY names, as on a desktop
// whose panel has one and no tray on the session bus: Qt then puts its icons
// into it by XEmbed.
class XTray {
public:
    // Starts the tray and waits until it owns the tray selection; display is
    // a connection to the same server, kept by the caller.
    static Result<std::unique_ptr<XTray>> start(Display* display);

    // How many icons a person sees in it now: shown windows it took in
    // (they carry _XEMBED_INFO).
    int icons() const;

private:
    XTray(Display* display, std::unique_ptr<ChildProcess> tray);

    Display* display_;
    std::unique_ptr<ChildProcess> tray_;
};

} // namespace nemi::test
