#pragma once

#include "app/LiveApp.h"
#include "model/HomeTab.h"

#include "support/overlay/WindowManager.h"
#include "support/overlay/X11Session.h"
#include "support/platform/PrivateHome.h"
#include "support/platform/PrivateSessionBus.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace nemi {
class HomeWindow;
}

namespace nemi::test {

// The program in the test's own process, as a person starts it: on the
// private X server, in a home folder of the case's own, on a session bus of
// the process's own, with the desktop's settings in memory, talking to a
// stand-in service. The application must start in the case's home, so each
// case needs a process of its own (the suite is named OWN_PROCESS); a case
// that finds an application already made skips.
class ProgramTest : public X11Test {
protected:
    void SetUp() override;

    // What the session bus may start on demand: nothing, unless a suite needs
    // more (the AT-SPI bus for computer use).
    virtual PrivateSessionBus::Services busServices() const { return PrivateSessionBus::Services::none; }

    // The program the test launches talks to the service at `base`.
    static void useService(const QUrl& base);
    // The agent socket on the service's own port, as the service has it,
    // answering pings.
    static void serveAgent(StandInService& service, StandInAgentSocket& agent);

    // Whether the program starts for the first time in the test's home,
    // which opens the home window for onboarding (and gives it the keyboard).
    enum class Start { returning, first };

    // The program in this process, signed in with the token in `tokenStore`
    // when it holds one. `more` gives what the case adds to its surroundings
    // (the built-in cats, a file picker, a relauncher); `link` is the one it
    // is launched with.
    std::unique_ptr<LiveApp> launchApp(Start start = Start::returning, LiveApp::Surroundings more = {},
        const std::optional<QString>& link = std::nullopt);

    // The home window once shown and exposed, with its menu bar built; null
    // if it never came.
    static HomeWindow* exposedHomeWindow(LiveApp& app);
    // The home window opened on `tab` (the model's when none) and exposed.
    static HomeWindow* shownHomeWindow(LiveApp& app, std::optional<HomeTab> tab = std::nullopt);

    PrivateHome home;
    // Where the launched program keeps its token: the case saves one to
    // start signed in.
    MemoryTokenStore tokenStore;
};

// The program as above on openbox, the window manager a person's desktop
// has: it decorates, places, resizes and maximises the home window.
class OpenboxProgramTest : public ProgramTest {
protected:
    void SetUp() override;

private:
    std::unique_ptr<WindowManager> manager_;
};

} // namespace nemi::test
