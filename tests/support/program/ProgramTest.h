#pragma once

#include "app/LiveApp.h"
#include "model/HomeTab.h"
#include "standin/ScriptedService.h"

#include "support/overlay/WindowManager.h"
#include "support/overlay/X11Session.h"
#include "support/platform/PrivateHome.h"
#include "support/platform/PrivateSessionBus.h"
#include "support/program/LogRedaction.h"
#include "support/program/TestBounds.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace nemi {
class ApprovalPanel;
class ChatBarSurface;
class HomeWindow;
class SignInSheet;
}

namespace nemi::test {

// The program in the test's own process, as a person starts it: on the
// private X server, in a home folder of the case's own, on a session bus of
// the process's own, with the desktop's settings in memory, talking to a
// stand-in service. The application must start in the case's home, so each
// case needs a process of its own (the suite is named OWN_PROCESS); a case
// that finds an application already made skips. No line the program logs in
// a case, its debug lines included, may hold the case's token, a password it
// names or a text typed into the program; and Qt's painting may give no
// warning (a widget painted by two painters at once, a painter's saved
// states left unbalanced: what shows is a flicker or a part left unpainted).
class ProgramTest : public X11Test {
protected:
    ProgramTest();
    ~ProgramTest() override;
    void SetUp() override;

    // What the check of a made cat's clips may take (bounds::clipsChecked).
    static constexpr int clipsCheckedMs = static_cast<int>(bounds::clipsChecked.count());

    // What the session bus may start on demand: nothing, unless a suite needs
    // more (the AT-SPI bus for computer use).
    virtual PrivateSessionBus::Services busServices() const { return PrivateSessionBus::Services::none; }

    // The program the test launches talks to the service at `base`: the
    // stand-in `service` unless the case names another.
    static void useService(const QUrl& base);

    // Whether the program starts for the first time in the test's home,
    // which opens the home window for onboarding (and gives it the keyboard).
    enum class Start { returning, first };

    // The program in this process, signed in with the token in `tokenStore`
    // when it holds one. `more` gives what the case adds to its surroundings
    // (the built-in cats, a file picker, a relauncher); `link` is the one it
    // is launched with.
    std::unique_ptr<LiveApp> launchApp(Start start = Start::returning, LiveApp::Surroundings more = {},
        const std::optional<QString>& link = std::nullopt);
    // A connected, signed-in program, as a person who signed in before has
    // it: launched as above with `token` saved, talking to `service`, its
    // agent link open on `agent`. Null, with the case failed, when the link
    // never opened.
    std::unique_ptr<LiveApp> launchConnected(
        const QString& token, Start start = Start::returning, LiveApp::Surroundings more = {});

    // nemi-standin's service, as a person tries Nemi by hand, answering
    // prompts by `script` (a chat script) and keeping its accounts in a
    // folder of the case's, on `port` (0: a free one); the program launched
    // next talks to it. Each line it logs goes to `said`, which a new start
    // empties.
    void startScriptedService(const QString& script, quint16 port = 0);

    // The home window once shown and exposed, with its menu bar built; null
    // if it never came.
    static HomeWindow* exposedHomeWindow(LiveApp& app);
    // The home window opened on `tab` (the model's when none) and exposed.
    static HomeWindow* shownHomeWindow(LiveApp& app, std::optional<HomeTab> tab = std::nullopt);
    // The home window's sign-in sheet, opened through the app and exposed;
    // null if it never came.
    static SignInSheet* shownSignInSheet(LiveApp& app, HomeWindow& window);
    // The approval card on the screen now; null when none is.
    static ApprovalPanel* shownApprovalPanel();

    // Signs in with password() through the model, as the sign-in form
    // does; whether it did, with the agent's socket open.
    static bool signIn(LiveApp& app, const QString& email);
    // Opens the chat bar, waits for the keyboard in its field and types the
    // words and Return as a person does; the bar's surface.
    static ChatBarSurface& askInTheChatBar(LiveApp& app, const QString& words);
    // The password the cases sign in with, which no line may hold.
    static QString password() { return QStringLiteral("any password"); }

    // Fails the case once for each warning Qt's painting gave since the last
    // look; every case looks once more as it ends.
    void expectNothingPaintedAmiss();

    // The whole screen, under $NEMI_SCREENSHOTS when that is set, once the
    // program's windows (the desktop cat's aside) are drawn and done moving.
    static void keepScreenshot(const QString& name);
    // The same in the light and the dark scheme, as NAME-light and
    // NAME-dark; the program is left light.
    static void keepInBothSchemes(LiveApp& app, const QString& name);

    // The service serves the made cat "mochi" ("Mochi") of these files, in
    // their order, each at an address of its own, which its link
    // "nemi://cat/mochi" fetches; the program starts signed in.
    void serveMochi(const std::vector<std::pair<QString, QByteArray>>& files);
    // The same for the made cat `id` called `name`, fetched by "nemi://cat/<id>".
    void serveCat(const QString& id, const QString& name, const std::vector<std::pair<QString, QByteArray>>& files);

    // Made first: it hears the program from its first line to its last.
    LogRedaction logRedaction;
    PrivateHome home;
    // Where the launched program keeps its token: the case saves one to
    // start signed in.
    MemoryTokenStore tokenStore;
    // The launched program keeps its token in the desktop's keyring on the
    // case's bus instead, as it does for a person.
    bool tokensInKeyring = false;

    // The stand-in service, scripted by the case before it launches the
    // program, and its agent socket on the service's own port, as the
    // service has it, answering pings. Made once the application is.
    std::unique_ptr<StandInService> service;
    std::unique_ptr<StandInAgentSocket> agent;
    // nemi-standin's service, once started, and what it logged.
    std::unique_ptr<standin::ScriptedService> scriptedService;
    std::vector<QString> said;

private:
    QTemporaryDir scriptedFolder_;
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
