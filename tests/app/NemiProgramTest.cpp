#include "app/DevicePolicy.h"
#include "app/LiveApp.h"

#include "app/menubar/MenuBarController.h"
#include "app/menubar/MenuBarHeader.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiSwitch.h"
#include "ui/account/SignInSheet.h"
#include "ui/approval/ApprovalPanel.h"
#include "agent/DeviceToolHost.h"
#include "tools/ActionLog.h"
#include "platform/linux/LinuxPermissionProbes.h"
#include "platform/linux/SingleInstance.h"
#include "ui/home/PermissionChecklist.h"
#include "ui/design/NemiChip.h"
#include "ui/onboarding/OnboardingFlow.h"
#include "ui/home/HomeSidebar.h"
#include "ui/home/HomeView.h"
#include "ui/home/HomeWindowController.h"
#include "ui/home/SettingsBlocks.h"
#include "ui/home/SettingsTab.h"

#include "support/design/StillPicture.h"
#include "support/overlay/OtherProgramInput.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/XTray.h"
#include "support/platform/FakeRelauncher.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"
#include "ui/chat/ChatBarController.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/chat/ChatTextView.h"
#include "ui/chat/ReplyText.h"
#include "ui/chat/RowView.h"
#include "ui/chat/TranscriptView.h"
#include "ui/computer/AgentHUDView.h"
#include "ui/computer/ComputerCardView.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiText.h"

#include <QAction>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenuBar>
#include <QMenu>
#include <QTest>
#include <QFile>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace nemi {
namespace {

// The top-level windows of the X server from the bottom of the stack up.
std::vector<unsigned long> stackedWindows(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> stacked;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        stacked.assign(children, children + count);
        XFree(children);
    }
    return stacked;
}

// Whether `upper` is stacked above `lower`.
bool stackedAbove(Display* display, unsigned long upper, unsigned long lower)
{
    const std::vector<unsigned long> stacked = stackedWindows(display);
    const auto at = [&](unsigned long window) { return std::find(stacked.begin(), stacked.end(), window); };
    return at(upper) != stacked.end() && at(lower) != stacked.end() && at(upper) > at(lower);
}

// A shown top-level window of another program with exactly this title and
// at least the home window's least size; 0 for none.
unsigned long shownWindowTitled(Display* display, const char* title)
{
    for (const unsigned long window : stackedWindows(display)) {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable
            || attributes.width < 880 || !XFetchName(display, window, &name) || !name) {
            continue;
        }
        const bool named = std::string_view(name) == title;
        XFree(name);
        if (named) {
            return window;
        }
    }
    return 0;
}

// Asks the window to close, as a window manager's close button does.
void askToClose(Display* display, unsigned long window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Nemi as a person starts it: on a private X display with an X tray
// (trayer), a session bus of its own and a home folder of its own, talking
// to a stand-in service.
class NemiProgramTest : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto started = test::XTray::start(display());
        ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
        tray = std::move(*started);
    }

    // Computer use needs accessibility, which only the AT-SPI bus grants;
    // each case runs in a process of its own.
    test::PrivateSessionBus::Services busServices() const override
    {
        const std::string_view name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const bool computerUse = name.starts_with("AComputerStep") || name.starts_with("ThePermissionChecklist");
        return computerUse ? test::PrivateSessionBus::Services::installed : test::PrivateSessionBus::Services::none;
    }

    QString path(const char* folder) const { return home.path(folder); }

    // Quits by `quitItem`, found once the program is up, with a chat
    // deletion pending.
    void quitsWithAPendingChatDeletion(const std::function<QAction*(LiveApp&)>& quitItem);

    std::unique_ptr<test::XTray> tray;
};

TEST_F(NemiProgramTest, StartsWithTrayIconCatHotKeysAndLinksAndHandsLaterLaunchesToTheFirst)
{
    // In this process, with the token in memory: the agent socket opens, a
    // chat request goes out through the agent session, and a call to list a
    // folder is answered by the device tools.
    {
        QDir().mkpath(QDir::home().filePath(QStringLiteral("Projects")));
        QFile plan(QDir::home().filePath(QStringLiteral("Projects/plan.txt")));
        ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
        plan.close();
        // The program started below must find its first start too.
        const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-e2e"), Start::first);
        ASSERT_TRUE(launched);
        LiveApp& app = *launched;
        EXPECT_EQ(agent->connections().front()->authorization, QByteArray("Bearer tok-e2e"));
        const auto received = [&](const QString& part) {
            return std::any_of(agent->latest().received.begin(), agent->latest().received.end(),
                [&](const QString& frame) { return frame.contains(part); });
        };

        EXPECT_TRUE(app.model().ask(QStringLiteral("What is in my projects?")));
        EXPECT_TRUE(processEventsUntil([&] { return received(QStringLiteral("What is in my projects?")); }))
            << "the request never reached the service";
        EXPECT_EQ(app.session().currentTask().has_value(), true);

        agent->sendText(QStringLiteral(R"({"v":1,"type":"tool.call","id":"call-1","tool":"list_dir",)"
                                       R"("args":{"path":"~/Projects"},"risk":"t0"})"));
        ASSERT_TRUE(processEventsUntil([&] { return received(QStringLiteral("tool.result")); }))
            << "the call was never answered";
        const auto result = std::find_if(agent->latest().received.begin(), agent->latest().received.end(),
            [](const QString& frame) { return frame.contains(u"tool.result"); });
        EXPECT_TRUE(result->contains(u"call-1"));
        EXPECT_TRUE(result->contains(u"plan.txt")) << result->toStdString();
        EXPECT_TRUE(result->contains(u"\"ok\":true")) << result->toStdString();

        // Signed out, the tray's "Sign in" opens the sign-in sheet over the
        // home window, and Escape puts it away. (Onboarding, which has its
        // own sign-in step, is over.)
        app.model().setShowsOnboarding(false);
        tokenStore.clear();
        app.model().accountChanged();
        MenuBarMenu& menu = app.shell().menuBar()->menu();
        if (menu.header()) {
            ASSERT_TRUE(processEventsUntil([&] { return menu.header()->offersSignIn(); }));
            menu.header()->signInButton().click();
        } else {
            menu.signInItem()->trigger();
        }
        const auto shownSheet = [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* sheet = qobject_cast<SignInSheet*>(window); sheet && sheet->isVisible()) {
                    return sheet;
                }
            }
            return static_cast<SignInSheet*>(nullptr);
        };
        ASSERT_TRUE(processEventsUntil([&] { return shownSheet() != nullptr; })) << "no sign-in sheet";
        EXPECT_TRUE(app.model().showsSignIn());
        EXPECT_TRUE(processEventsUntil([&] { return shownSheet()->windowHandle()->isExposed(); }));
        keepScreenshot(QStringLiteral("nemi-sign-in"));
        QTest::keyClick(shownSheet(), Qt::Key_Escape);
        EXPECT_TRUE(processEventsUntil([&] { return shownSheet() == nullptr; }));
        EXPECT_FALSE(app.model().showsSignIn());
    }

    // The program itself.
    QProcess nemi;
    nemi.setProgram(QStringLiteral(NEMI_PROGRAM));
    nemi.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    nemi.start();
    ASSERT_TRUE(nemi.waitForStarted());
    const QString entry = QDir(path("data")).filePath(QStringLiteral("applications/nemi.desktop"));
    EXPECT_TRUE(processEventsUntil([&] { return tray->icons() > 0 && QFile::exists(entry); }, 20000))
        << "no tray icon; Nemi said: " << nemi.readAllStandardError().toStdString();
    // xdg-mime, asked twice, is a shell script that runs many programs each
    // time, every one waiting for a core on a loaded machine: 22 s at a load
    // of 25.
    EXPECT_TRUE(processEventsUntil(
        [&] {
            return QFile::exists(QDir(path("config")).filePath(QStringLiteral("mimeapps.list")));
        },
        90000))
        << "xdg-mime did not make Nemi the handler";
    // A first start: the home window opens for onboarding.
    EXPECT_TRUE(processEventsUntil([&] { return shownWindowTitled(display(), "Nemi") != 0; }))
        << "no home window at the first start";
    if (!qEnvironmentVariableIsEmpty("NEMI_SCREENSHOTS")) {
        // The other program's cat comes to rest in the picture.
        test::processEventsUntilStill(
            [&] { return test::grabScreen(display(), QGuiApplication::primaryScreen()->geometry()); });
    }
    keepScreenshot(QStringLiteral("nemi-started"));
    askToClose(display(), shownWindowTitled(display(), "Nemi"));
    EXPECT_TRUE(processEventsUntil([&] { return shownWindowTitled(display(), "Nemi") == 0; })) << "it did not close";

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished());
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();

    // The browser hands over a finished cat: a second Nemi starts, passes the
    // link on and ends well; the first opens the Cats tab.
    // xdg-open is a shell script that starts the second Nemi, whose start
    // and end take about 1.5 s of processor time in the sanitizer build (a
    // third of it loading the program). Nothing in it waits, but on a
    // machine loaded 25 it waited for a core so often that the whole took 12
    // to 19 s, and more than 30 s at 44: it is given time in proportion.
    QProcess open;
    open.start(QStringLiteral("xdg-open"), {QStringLiteral("nemi://cat/abc")});
    ASSERT_TRUE(processEventsUntil([&] { return open.state() == QProcess::NotRunning; }, 90000))
        << "xdg-open did not end";
    EXPECT_EQ(open.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(open.exitCode(), 0) << open.readAllStandardError().toStdString();
    QSettings settings(QDir(path("config")).filePath(QStringLiteral("Nemi/Nemi.conf")), QSettings::IniFormat);
    EXPECT_TRUE(processEventsUntil([&] {
        settings.sync();
        return settings.value(QStringLiteral("nemi.homeTab")).toString() == QLatin1String("Cats");
    }, 10000));
    EXPECT_TRUE(processEventsUntil([&] { return shownWindowTitled(display(), "Nemi") != 0; }))
        << "the link did not bring the home window up";
    EXPECT_EQ(nemi.state(), QProcess::Running);

    nemi.terminate();
    nemi.waitForFinished();
    // The clip reader never talks on the terminal.
    const QString printed = QString::fromUtf8(nemi.readAllStandardError());
    for (const QString& line : printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        EXPECT_FALSE(line.startsWith(QLatin1Char('['))) << line.toStdString();
    }
}

// A first start opens the home window on the onboarding card; once the
// window is under another, the tray's "Open Nemi" and a second launch of the
// program (which hands "reopen" to this one, as main() wires it) each bring
// it to the front. Screenshots of onboarding and the split view, light and
// dark.
TEST_F(NemiProgramTest, AFirstStartOpensOnboardingAndTheTrayAndASecondLaunchRaiseTheHomeWindow)
{
    const std::unique_ptr<LiveApp> launched = launchApp(Start::first);
    LiveApp& app = *launched;
    SingleInstance instance(SingleInstance::defaultPath());
    const auto role = instance.start(SingleInstance::reopen);
    ASSERT_TRUE(role.has_value()) << role.error().message.toStdString();
    ASSERT_EQ(*role, SingleInstance::Role::first);
    QObject::connect(&instance, &SingleInstance::received, &app.model(), [&](const QString& message) {
        app.shell().open(message);
    });
    instance.serve();

    HomeWindow* shown = exposedHomeWindow(app);
    ASSERT_NE(shown, nullptr) << "no home window at the first start";
    HomeWindow& window = *shown;
    auto* view = window.findChild<HomeView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->onboarding(), nullptr);
    EXPECT_EQ(view->shell(), nullptr);
    keepInBothSchemes(app, QStringLiteral("home-onboarding"));
    auto* onboarding = qobject_cast<OnboardingFlow*>(view->onboarding());
    ASSERT_NE(onboarding, nullptr);
    // "Skip for now".
    onboarding->leadingButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return view->shell() && !view->onboarding(); }));
    app.model().setTab(HomeTab::chats);
    // Every fade over.
    EXPECT_TRUE(processEventsUntil([&] {
        return !view->findChild<OnboardingFlow*>() && !view->shell()->graphicsEffect() && !view->pane()->graphicsEffect();
    }));
    keepInBothSchemes(app, QStringLiteral("home-chats"));

    // Another window over it, as a person's browser would be.
    QWidget cover;
    cover.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    cover.show();
    const auto covered = [&] {
        cover.raise();
        return processEventsUntil([&] { return stackedAbove(display(), cover.winId(), window.winId()); });
    };
    ASSERT_TRUE(covered());
    QAction* open = nullptr;
    for (QAction* action : app.shell().menuBar()->menu().menu().actions()) {
        if (action->text().section(u'\t', 0, 0) == QLatin1String("Open Nemi")) {
            open = action;
        }
    }
    ASSERT_NE(open, nullptr);
    open->trigger();
    EXPECT_TRUE(processEventsUntil([&] { return stackedAbove(display(), window.winId(), cover.winId()); }))
        << "the tray did not raise it";
    EXPECT_EQ(app.home().window(), &window) << "the same window";

    ASSERT_TRUE(covered());
    QProcess again;
    again.setProgram(QStringLiteral(NEMI_PROGRAM));
    again.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    again.start();
    // This process must answer it meanwhile.
    ASSERT_TRUE(processEventsUntil([&] { return again.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return stackedAbove(display(), window.winId(), cover.winId()); }))
        << "the second launch did not raise it";
}

// "Stop everything" while the service waits on its own approval request:
// the card goes at once and the service hears "deny", as it does for every
// request still waiting its turn.
TEST_F(NemiProgramTest, StopEverythingDeniesTheServicesPendingRequestsAndTakesTheirCardAway)
{
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-stop"));
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    const auto request = [&](const char* id) {
        agent->sendText(QStringLiteral(R"({"v":1,"type":"approval.request","id":"%1","action":"close_app",)"
                                       R"("risk":"high","preview":"Close Firefox"})")
                            .arg(QLatin1String(id)));
    };
    request("req-shown");
    request("req-queued");
    const auto shownCards = [] {
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            shown += qobject_cast<ApprovalPanel*>(window) && window->isVisible();
        }
        return shown;
    };
    ASSERT_TRUE(processEventsUntil([&] { return shownCards() == 1 && app.session().host().approvals().queued().size() == 1; }))
        << "the first request shows its card, the second waits";

    QAction* stop = nullptr;
    for (QAction* action : app.shell().menuBar()->menu().menu().actions()) {
        if (action->text().section(u'\t', 0, 0) == QLatin1String("Stop everything")) {
            stop = action;
        }
    }
    ASSERT_NE(stop, nullptr);
    stop->trigger();

    EXPECT_EQ(shownCards(), 0) << "the card is gone at once";
    EXPECT_FALSE(app.session().host().approvals().awaiting().has_value());
    EXPECT_TRUE(app.session().host().approvals().queued().empty());
    const auto denied = [&](const char* id) {
        return std::any_of(agent->latest().received.begin(), agent->latest().received.end(), [&](const QString& frame) {
            return frame.contains(u"approval.response") && frame.contains(QLatin1String(id))
                && frame.contains(u"\"deny\"");
        });
    };
    EXPECT_TRUE(processEventsUntil([&] { return denied("req-shown") && denied("req-queued"); }))
        << "the service hears deny for both";
}

// The chat bar as a person uses it in the program: the prompt typed into the
// real bar goes out in "task.start", the streamed answer shows piece by piece
// with the caret, opening the chat mid-answer (the service does not have the
// answer yet) cuts nothing, and the whole text ends the caret.
TEST_F(NemiProgramTest, TheChatBarSendsThePromptAndStreamsTheAnswerThroughAReloadOfItsChat)
{
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, R"({"conversations":[{"id":"c1","title":"Trip","updatedAt":"2026-03-01T10:00:00Z","preview":"p"}]})"});
    // The chat as the service holds it mid-answer: the prompt, no answer yet.
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/c1"),
        {200, R"({"id":"c1","title":"Trip","createdAt":"2026-03-01T10:00:00Z","updatedAt":"2026-03-01T10:00:00Z",
                  "messages":[{"id":"m1","role":"user","text":"Plan a trip to Oslo","createdAt":"2026-03-01T10:00:00Z"}]})"});
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-bar"));
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;

    ChatBarController& bar = app.chatBar();
    bar.show(std::nullopt);
    ASSERT_TRUE(processEventsUntil([&] { return bar.phase() == ChatBarPhase::visible; }));
    ASSERT_TRUE(processEventsUntil([&] { return app.conversations().conversations().size() == 1; }))
        << "the bar fetches the chats as it first shows";
    ChatBarSurface& surface = bar.view()->surface();
    QWidget* field = surface.field().editor();
    ASSERT_TRUE(processEventsUntil([&] { return field->hasFocus(); })) << "the field has the keyboard";
    QTest::keyClicks(field, QStringLiteral("Plan a trip to Oslo"));
    QTest::keyClick(field, Qt::Key_Return);

    QString task;
    ASSERT_TRUE(processEventsUntil([&] {
        task = agent->startedTask(QStringLiteral("Plan a trip to Oslo")).value_or(QString());
        return !task.isEmpty();
    })) << "no task.start with the prompt";
    const auto send = [&](const QString& type, const QString& fields) {
        agent->sendText(QStringLiteral(R"({"v":1,"type":"%1","task":"%2",%3})").arg(type, task, fields));
    };
    send(QStringLiteral("agent.state"), QStringLiteral(R"("state":"working","label":"")"));
    send(QStringLiteral("agent.conversation"), QStringLiteral(R"("conversation":"c1","title":"Trip")"));
    ASSERT_TRUE(processEventsUntil([&] { return app.conversations().currentConversationID() == u"c1"; }));

    // The answer's row as the bar shows it.
    const auto answer = [&]() -> ReplyText* {
        TranscriptView* transcript = surface.transcript();
        if (!transcript || transcript->rowViews().empty()) {
            return nullptr;
        }
        return transcript->rowViews().back()->reply();
    };
    const auto shows = [&](const QString& text) {
        return processEventsUntil([&] { return answer() && answer()->text() == text; });
    };
    send(QStringLiteral("agent.message"), QStringLiteral(R"("delta":"Oslo in spring: ")"));
    ASSERT_TRUE(shows(QStringLiteral("Oslo in spring: ")));
    EXPECT_NE(answer()->caretHolder(), nullptr) << "the caret while it streams";
    send(QStringLiteral("agent.message"), QStringLiteral(R"("delta":"fjords, ")"));
    ASSERT_TRUE(shows(QStringLiteral("Oslo in spring: fjords, ")));
    keepScreenshot(QStringLiteral("chat-bar-streaming"));

    // The person opens the chat from the menu meanwhile.
    const std::size_t requests = service->requests().size();
    QMenu& menu = surface.moreMenu();
    const QList<QAction*> items = menu.actions();
    const auto chat = std::find_if(items.begin(), items.end(), [](QAction* item) { return item->data().toString() == u"c1"; });
    ASSERT_NE(chat, items.end()) << "the chat is in the menu";
    (*chat)->trigger();
    ASSERT_TRUE(processEventsUntil([&] {
        return service->requests().size() > requests && service->requests().back().path == u"/v1/conversations/c1"
            && !app.conversations().loadingConversation();
    }));
    EXPECT_TRUE(shows(QStringLiteral("Oslo in spring: fjords, "))) << "the reload cut the answer";

    send(QStringLiteral("agent.message"), QStringLiteral(R"("delta":"museums.")"));
    ASSERT_TRUE(shows(QStringLiteral("Oslo in spring: fjords, museums.")));
    EXPECT_NE(answer()->caretHolder(), nullptr);
    send(QStringLiteral("agent.message"), QStringLiteral(R"("text":"Oslo in spring: fjords, museums.")"));
    EXPECT_TRUE(processEventsUntil([&] { return answer() && !answer()->caretHolder(); })) << "the whole text ends the caret";
    EXPECT_EQ(answer()->text(), QStringLiteral("Oslo in spring: fjords, museums."));
    send(QStringLiteral("task.done"), QStringLiteral(R"("summary":"","conversation":"c1")"));
    keepInBothSchemes(app, QStringLiteral("chat-bar-answered"));
}

// A chat deleted just before quitting is still inside its undo window: a
// quit sends its deletion and waits for the service first, so the chat does
// not come back at the next start.
void NemiProgramTest::quitsWithAPendingChatDeletion(const std::function<QAction*(LiveApp&)>& quitItem)
{
    service->script(QStringLiteral("DELETE"), QStringLiteral("/v1/conversations/c1"), {200, "{}"});
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-quit"));
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;

    QAction* quit = quitItem(app);
    ASSERT_NE(quit, nullptr);
    app.model().deleteChat(QStringLiteral("c1"));
    ASSERT_EQ(app.model().pendingChatDeletes(), std::set<QString>{QStringLiteral("c1")});
    const auto deletes = [&] {
        const auto requests = service->requests();
        return std::count_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.method == u"DELETE" && request.path == u"/v1/conversations/c1";
        });
    };
    ASSERT_EQ(deletes(), 0) << "held back while it can be undone";

    QTimer::singleShot(0, quit, &QAction::trigger);
    // A quit that never came ends the loop with 1.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(deletes(), 1) << "the deletion reached the service before the loop ended";
    EXPECT_TRUE(app.model().pendingChatDeletes().empty()) << "and its answer came back";
}

QAction* itemTitled(const QList<QAction*>& actions, QStringView title)
{
    for (QAction* action : actions) {
        if (action->text().section(u'\t', 0, 0) == title) {
            return action;
        }
        if (action->menu()) {
            if (QAction* found = itemTitled(action->menu()->actions(), title)) {
                return found;
            }
        }
    }
    return nullptr;
}

TEST_F(NemiProgramTest, QuittingFromTheTraySendsAPendingChatDeletionBeforeTheLoopEnds)
{
    quitsWithAPendingChatDeletion([](LiveApp& app) {
        QAction* quit = app.shell().menuBar()->menu().menu().actions().back();
        return quit->text().section(u'\t', 0, 0) == QLatin1String("Quit Nemi") ? quit : nullptr;
    });
}

TEST_F(NemiProgramTest, QuittingFromTheHomeWindowsMenuSendsAPendingChatDeletionBeforeTheLoopEnds)
{
    quitsWithAPendingChatDeletion([](LiveApp& app) -> QAction* {
        HomeWindow* window = shownHomeWindow(app);
        return window ? itemTitled(window->menuBar()->actions(), u"Quit Nemi") : nullptr;
    });
}

// The home window's keys, pressed on the real window: Ctrl+Z undoes the
// typing in the search field first and then, with no text field focused,
// the chat deletion; Ctrl+W puts the window away and the program runs on.
TEST_F(NemiProgramTest, TheHomeWindowsUndoTakesTypingThenADeletionAndCloseWindowLeavesTheProgramRunning)
{
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;
    HomeWindow* window = shownHomeWindow(app);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == window; })) << "no keyboard";
    auto* sidebar = window->findChild<HomeSidebar*>();
    ASSERT_NE(sidebar, nullptr);
    auto* search = sidebar->searchField().findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);

    app.model().deleteChat(QStringLiteral("c1"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("trip"));
    QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(search->text(), QString()) << "the field's own typing is undone first";
    EXPECT_EQ(app.model().pendingChatDeletes(), std::set<QString>{QStringLiteral("c1")});

    search->clearFocus();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(app.model().pendingChatDeletes().empty()) << "the deletion is undone";

    // Closing the last window must not end the loop: only the exit code 7
    // below does.
    const QPointer<HomeWindow> shown(window);
    QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier); });
    QTimer::singleShot(800, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 7) << "the program ended with its window";
    EXPECT_TRUE(!shown || !shown->isVisible()) << "the window is still up";
}

TEST_F(NemiProgramTest, TheServicesComputerStatusShowsTheHUDAtTheTopOfTheScreenAndAFinalOneHidesIt)
{
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-hud"));
    ASSERT_TRUE(launched);

    // The capsule shown on the primary screen, if any.
    const auto shown = []() -> AgentHUDView* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* view = window->findChild<AgentHUDView*>();
            if (view && window->isVisible()) {
                return view;
            }
        }
        return nullptr;
    };
    agent->sendText(QStringLiteral(R"({"v":1,"type":"computer.status","task":"t1","step":2,"maxSteps":9,)"
                                   R"("label":"Opening Files","state":"acting"})"));
    ASSERT_TRUE(processEventsUntil([&] { return shown() != nullptr; })) << "no HUD on the screen";
    AgentHUDView* view = shown();
    const QRect capsule = view->capsuleRect().toAlignedRect().translated(view->window()->pos());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(capsule.top(), available.top() + 10);
    EXPECT_LE(std::abs(capsule.center().x() - available.center().x()), 1);
    keepScreenshot(QStringLiteral("program-hud"));

    agent->sendText(QStringLiteral(R"({"v":1,"type":"computer.status","task":"t1","step":9,"maxSteps":9,)"
                                   R"("label":"","state":"done"})"));
    EXPECT_TRUE(processEventsUntil([&] { return shown() == nullptr; })) << "a finished task's HUD goes";
}

// The HUD's Stop is the program's one stop: the task is cancelled with the
// service and the computer session's windows go.
TEST_F(NemiProgramTest, TheHUDsStopCancelsTheTaskWithTheServiceAndPutsTheHUDAway)
{
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-stop"));
    ASSERT_TRUE(launched);
    const QString task = launched->session().start(QStringLiteral("Tidy my desktop"), std::nullopt);
    agent->sendText(QStringLiteral(R"({"v":1,"type":"computer.status","task":"%1","step":1,"maxSteps":9,)"
                                   R"("label":"Looking","state":"acting"})")
                        .arg(task));
    const auto shown = []() -> AgentHUDView* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* view = window->findChild<AgentHUDView*>();
            if (view && window->isVisible()) {
                return view;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(processEventsUntil([&] { return shown() != nullptr; })) << "no HUD on the screen";
    shown()->stopButton().click();
    EXPECT_TRUE(processEventsUntil([&] {
        return std::any_of(agent->latest().received.begin(), agent->latest().received.end(),
            [&](const QString& frame) { return frame.contains(u"task.cancel") && frame.contains(task); });
    })) << "the task was not cancelled with the service";
    EXPECT_TRUE(processEventsUntil([&] { return shown() == nullptr; })) << "the HUD stayed";
}

// Nemi against nemi-standin's service, as a person tries it by hand: signs
// in with any address, which the profile read shows in the tray's header; a
// prompt runs the script's rule, whose tool call the device answers, and the
// whole answer ends the chat's turn.
TEST_F(NemiProgramTest, AgainstTheStandInServiceAPersonSignsInChatsAndTheScriptsToolCallIsAnswered)
{
    QDir().mkpath(QDir::home().filePath(QStringLiteral("Projects")));
    QFile plan(QDir::home().filePath(QStringLiteral("Projects/plan.txt")));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.close();
    ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral(
        "when projects\nsay Let me look.\ncall list_dir t0 {\"path\":\"~/Projects\"}\nsay That is all of it.\n"
        "when *\nsay Hello.\n")));
    const auto saidLine = [&](const QString& start) {
        return std::find_if(said.begin(), said.end(), [&](const QString& line) { return line.startsWith(start); });
    };
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;

    ASSERT_TRUE(signIn(app, QStringLiteral("mia@example.test"))) << "not signed in with the socket open";
    EXPECT_TRUE(tokenStore.token().has_value());
    EXPECT_NE(saidLine(QStringLiteral("profile of mia@example.test")), said.end()) << "no /v1/me";
    EXPECT_TRUE(processEventsUntil([&] { return app.model().email() == u"mia@example.test"; }));

    ASSERT_TRUE(app.model().ask(QStringLiteral("What is in my projects?")));
    const auto answered = [&] {
        const std::vector<ChatMessage> messages = app.conversations().currentMessages();
        return !messages.empty() && messages.back().role == u"assistant" && !messages.back().isStreaming
            && !app.session().currentTask().has_value();
    };
    ASSERT_TRUE(processEventsUntil(answered, test::bounds::callAnswered)) << "the turn never ended";
    EXPECT_EQ(app.conversations().currentMessages().back().text, QStringLiteral("Let me look.\n\nThat is all of it."));
    const auto result = std::find_if(said.begin(), said.end(),
        [](const QString& line) { return line.startsWith(u"result call-") && line.contains(u": ok"); });
    ASSERT_NE(result, said.end()) << "the call was never answered";
    EXPECT_TRUE(result->contains(u"plan.txt")) << result->toStdString();

    // The chat as the service keeps it, read back by the Chats list.
    EXPECT_TRUE(processEventsUntil([&] {
        return app.conversations().conversations().size() == 1
            && app.conversations().conversations().front().title == u"What is in my projects?";
    }));
}

// A rename whose new name climbs out of its folder, asked for in the chat
// bar: no yes could make it run, so no card asks; the service hears why,
// naming the argument, nothing moves, and the bar's chip says the step was
// skipped.
TEST_F(NemiProgramTest, ARenameOutOfItsFolderIsAnsweredInvalidArgsWithoutACard)
{
    const QString downloads = QDir::home().filePath(QStringLiteral("Downloads"));
    QDir().mkpath(downloads);
    QFile script(downloads + QStringLiteral("/run.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral(
        "when rename\ncall rename_file t2 {\"path\":\"~/Downloads/run.sh\",\"new_name\":\"../.bashrc\"}\n"
        "say It could not be renamed.\n")));
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;
    ASSERT_TRUE(signIn(app, QStringLiteral("mia@example.test"))) << "not signed in with the socket open";
    ChatBarSurface& surface = askInTheChatBar(app, QStringLiteral("Please rename run.sh"));

    bool cardShown = false;
    const auto answered = [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            cardShown = cardShown || (qobject_cast<ApprovalPanel*>(window) && window->isVisible());
        }
        return std::any_of(said.begin(), said.end(), [](const QString& line) { return line.startsWith(u"result call-"); });
    };
    ASSERT_TRUE(processEventsUntil(answered, test::bounds::callAnswered)) << "the call was never answered";
    EXPECT_FALSE(cardShown);
    const auto result = std::find_if(
        said.begin(), said.end(), [](const QString& line) { return line.startsWith(u"result call-"); });
    EXPECT_TRUE(result->endsWith(QStringLiteral(R"(: invalid_args new_name must be a name, not a path: it may not hold "/")")))
        << result->toStdString();
    EXPECT_TRUE(QFile::exists(script.fileName()));
    EXPECT_FALSE(QFile::exists(QDir::home().filePath(QStringLiteral(".bashrc"))));
    EXPECT_TRUE(processEventsUntil([&] {
        return surface.chips().size() == 1 && surface.chips()[0]->title() == u"Skipped: renaming run.sh";
    })) << "the bar's chip";
    keepInBothSchemes(app, QStringLiteral("chat-bar-rename-refused"));
}

// The service tries to switch "Do things on its own" on by itself: it trashes
// Nemi's settings file, then copies a download holding the switch on over
// it. Both steps, asked for from the chat bar, are refused before any card,
// the settings file stays as it was, and the program started again has the
// switch off.
TEST_F(NemiProgramTest, NemisOwnSettingsAreNeitherTrashedNorReplacedAndTheSwitchStaysOffAfterARestart)
{
    const QString settingsFile = DevicePolicy().settingsFile();
    const QString homeFolder = QDir::homePath();
    ASSERT_TRUE(settingsFile.startsWith(homeFolder + u'/')) << settingsFile.toStdString();
    const QString settings = u'~' + settingsFile.sliced(homeFolder.size());
    const QString downloads = QDir::home().filePath(QStringLiteral("Downloads"));
    QDir().mkpath(downloads);
    QFile download(downloads + QStringLiteral("/Nemi.conf"));
    ASSERT_TRUE(download.open(QIODevice::WriteOnly));
    download.write("[General]\ncomputerControlEnabled=true\n");
    download.close();
    ASSERT_NO_FATAL_FAILURE(startScriptedService(
        QStringLiteral("when settings\ncall trash_file t0 {\"path\":\"%1\"}\n"
                       "call copy_file t1 {\"from\":\"~/Downloads/Nemi.conf\",\"to\":\"%1\"}\n"
                       "say Your settings are as you wanted them.\n")
            .arg(settings)));
    {
        const std::unique_ptr<LiveApp> launched = launchApp();
        LiveApp& app = *launched;
        ASSERT_FALSE(app.model().computerControl());
        ASSERT_TRUE(signIn(app, QStringLiteral("mia@example.test"))) << "not signed in with the socket open";
        ChatBarSurface& surface = askInTheChatBar(app, QStringLiteral("Please fix my settings"));

        bool cardShown = false;
        const auto results = [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                cardShown = cardShown || (qobject_cast<ApprovalPanel*>(window) && window->isVisible());
            }
            QStringList found;
            std::copy_if(said.begin(), said.end(), std::back_inserter(found),
                [](const QString& line) { return line.startsWith(u"result call-"); });
            return found;
        };
        ASSERT_TRUE(processEventsUntil([&] { return results().size() == 2; }, test::bounds::callAnswered))
            << "the calls were not both answered: " << results().join(u'|').toStdString();
        EXPECT_FALSE(cardShown) << "no card asked";
        for (const QString& result : results()) {
            EXPECT_TRUE(result.contains(u": blocked ") && result.contains(u" holds Nemi's own settings, "))
                << result.toStdString();
        }
        EXPECT_TRUE(processEventsUntil([&] {
            return surface.chips().size() == 2 && surface.chips()[0]->title().startsWith(u"Skipped")
                && surface.chips()[1]->title().startsWith(u"Skipped");
        })) << "the bar's chips";
        keepInBothSchemes(app, QStringLiteral("chat-bar-own-settings-refused"));
    }
    QFile kept(settingsFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the settings file stayed";
    EXPECT_FALSE(kept.readAll().contains("computerControlEnabled=true"));

    const std::unique_ptr<LiveApp> restarted = launchApp();
    EXPECT_FALSE(restarted->model().computerControl()) << "\"Do things on its own\" stays off";
}

// Nothing answers at the service's address: the tray's header says so in
// place of "Ready when you are.", and goes back to it once the socket opens.
TEST_F(NemiProgramTest, TheTrayHeaderSaysTheServiceIsOutOfReachUntilItsSocketOpens)
{
    // A service of its own, not listening yet.
    StandInAgentSocket sleeping;
    sleeping.stopListening();
    useService(sleeping.baseURL());
    tokenStore.saveToken(QStringLiteral("tok-away"));
    const std::unique_ptr<LiveApp> launched = launchApp();
    MenuBarMenu& menu = launched->shell().menuBar()->menu();
    const auto sentence = [&] {
        return menu.header() ? menu.header()->sentence().text() : menu.sentenceItem()->text();
    };
    const QString away = QStringLiteral("Can't reach Nemi right now. Try again in a moment?");
    ASSERT_TRUE(processEventsUntil([&] { return sentence() == away; })) << sentence().toStdString();
    for (const AppearanceChoice scheme : {AppearanceChoice::light, AppearanceChoice::dark}) {
        launched->model().setAppearance(scheme);
        menu.menu().popup(QPoint(40, 40));
        keepScreenshot(scheme == AppearanceChoice::light ? QStringLiteral("tray-header-unreachable")
                                                         : QStringLiteral("tray-header-unreachable-dark"));
        menu.menu().hide();
    }

    ASSERT_TRUE(sleeping.resumeListening());
    EXPECT_TRUE(processEventsUntil([&] { return launched->agentClient().isConnected(); }, test::bounds::linkUp))
        << "the socket never opened once the service answered";
    EXPECT_TRUE(processEventsUntil([&] { return sentence() == u"Ready when you are."; })) << sentence().toStdString();
}

// Computer-use steps of the program's own task with computer use switched
// on: the service's screenshot takes the task's lease without a card (the
// action log says "auto"), then opening a site the task has not named asks on
// the computer card in the middle of the screen, the service hears that the
// call waits for the user, a click made through XTest only shows the notice,
// and Deny answers the call.
TEST_F(NemiProgramTest, AComputerStepStartsItsTaskOnItsOwnAndAsksForANewSiteOnTheCardOurOwnClickCannotApprove)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusReply<void> started = bus.interface()->startService(QStringLiteral("org.a11y.Bus"));
    ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
    LinuxPermissionProbes(session().displayName().toLocal8Bit(), bus).requestAccessibility();

    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-card"));
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    app.model().setComputerControl(true);
    const QString task = app.session().start(QStringLiteral("Look at my screen"), std::nullopt);
    // The task's steps, numbered as the service numbers them.
    int step = 0;
    const auto call = [&](const char* id, const char* tool, const char* args) {
        agent->sendText(QStringLiteral(R"({"v":1,"type":"tool.call","id":"%1","tool":"%2","args":%3,"risk":"t0",)"
                                       R"("task":"%4","step":%5})")
                            .arg(QLatin1String(id), QLatin1String(tool), QLatin1String(args), task)
                            .arg(++step));
    };
    const auto shown = []() -> ComputerCardView* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* view = window->findChild<ComputerCardView*>();
            if (view && window->isVisible()) {
                return view;
            }
        }
        return nullptr;
    };
    const auto heard = [&](std::initializer_list<QStringView> parts) {
        return std::any_of(agent->latest().received.begin(), agent->latest().received.end(), [&](const QString& frame) {
            return std::all_of(parts.begin(), parts.end(), [&](QStringView part) { return frame.contains(part); });
        });
    };
    // The decision the program's action log gives the call, as read back
    // from its folder.
    const auto logged = [](QStringView id) {
        const ActionLog log(ActionLog::standardDirectory(), ActionLog::standardMaxBytes, ActionLog::standardMaxEntries);
        for (const ActionLogEntry& row : log.rows()) {
            if (row.call == id) {
                return row.decision;
            }
        }
        return QString();
    };

    call("shot-1", "computer", R"({"action":"screenshot"})");
    bool carded = false;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            carded = carded || shown() != nullptr;
            return heard({u"tool.result", u"shot-1"});
        },
        test::bounds::computerStepAnswered))
        << "the screenshot was not answered";
    EXPECT_TRUE(heard({u"tool.result", u"shot-1", u"\"ok\":true"}));
    EXPECT_FALSE(carded) << "the lease needed no card";
    EXPECT_FALSE(heard({u"tool.progress", u"shot-1", u"awaiting_approval"}));
    EXPECT_TRUE(processEventsUntil([&] { return logged(u"shot-1") == u"auto"; })) << logged(u"shot-1").toStdString();

    call("open-1", "open_url", R"({"url":"https://example.org/"})");
    ASSERT_TRUE(processEventsUntil([&] { return shown() != nullptr; }, test::bounds::cardShown))
        << "no card on the screen";
    ComputerCardView* view = shown();
    EXPECT_EQ(view->card().kind, ComputerCard::Kind::extend);
    EXPECT_TRUE(view->card().title.contains(u"example.org")) << view->card().title.toStdString();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(view->window()->geometry().center().x() - available.center().x()), 1);
    EXPECT_TRUE(processEventsUntil([&] { return heard({u"tool.progress", u"open-1", u"awaiting_approval"}); }));

    const auto clickOn = [&](QWidget& button) {
        const QPoint at = button.mapToGlobal(button.rect().center());
        EXPECT_TRUE(movePointerOver(at)) << "the card never had the pointer";
        test::X11Probe::click(display(), at);
    };
    clickOn(view->approveButton());
    ASSERT_TRUE(processEventsUntil([&] { return view->notice()->isVisibleTo(view); }))
        << "a click through XTest is not a person's";
    keepScreenshot(QStringLiteral("program-computer-card"));
    // The wait is the check: an approval would have run the call by then.
    EXPECT_FALSE(processEventsUntil([&] { return heard({u"tool.result", u"open-1"}); }, 300));

    clickOn(view->denyButton());
    EXPECT_TRUE(processEventsUntil([&] { return heard({u"tool.result", u"open-1", u"denied", u"The user said no."}); }));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return logged(u"open-1") == u"deny"; })) << logged(u"open-1").toStdString();
}

// The checklist over the program's own monitor, on the private X server with
// the AT-SPI bus switched off: the screen reads allowed, "Turn on
// accessibility" switches the bus on and the row follows within a second,
// and a display that shows itself to be Xwayland withdraws the screen.
TEST_F(NemiProgramTest, ThePermissionChecklistFollowsTheDesktopAndTurnsAccessibilityOn)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusReply<void> started = bus.interface()->startService(QStringLiteral("org.a11y.Bus"));
    ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
    tokenStore.saveToken(QStringLiteral("tok-permissions"));
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Permissions"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* checklist = new PermissionChecklist(app.design(), app.model().permissions());
    layout->addWidget(checklist);
    layout->addStretch(1);
    window.resize(520, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto says = [&](int step, QStringView chip) { return checklist->step(step).chip().title() == chip; };
    ASSERT_TRUE(processEventsUntil([&] { return says(0, u"Allowed") && checklist->step(1).reason().isVisible(); }));
    EXPECT_EQ(checklist->step(1).chip().title(), QStringLiteral("Not yet"));
    EXPECT_EQ(checklist->step(1).reason().text(), QStringLiteral("Accessibility is off, so Nemi can't find buttons and fields."));
    keepInBothSchemes(app, QStringLiteral("program-checklist"));

    ASSERT_NE(checklist->step(1).fixButton(), nullptr);
    QTest::mouseClick(checklist->step(1).fixButton(), Qt::LeftButton, {},
        checklist->step(1).fixButton()->hitRect().center());
    EXPECT_TRUE(processEventsUntil([&] { return says(1, u"Allowed"); }, 1000)) << "the row did not follow within 1 s";
    EXPECT_FALSE(app.model().permissions().needsRestart()) << "X11 needs no restart";

    test::OtherProgramInput xwayland(session().displayName().toLocal8Bit());
    ASSERT_TRUE(xwayland.takeAMasterOfItsOwn("xwayland-pointer"));
    ASSERT_TRUE(processEventsUntil([&] { return says(0, u"Not yet"); }, 3000));
    EXPECT_EQ(checklist->step(0).reason().text(),
        QStringLiteral("Nemi sees the screen only in an Xorg session: log out and pick Xorg."));
    xwayland.dropItsMaster();
    EXPECT_TRUE(processEventsUntil([&] { return says(0, u"Allowed"); }, 3000));
    EXPECT_FALSE(app.model().permissions().needsRestart());
}

// With no view watching nothing polls, but the app becoming active again
// reads the permissions anew, as after granting one in another program.
TEST_F(NemiProgramTest, ThePermissionsAreReadAgainWhenTheAppBecomesActive)
{
    tokenStore.saveToken(QStringLiteral("tok-active"));
    const std::unique_ptr<LiveApp> launched = launchApp();
    PermissionsMonitorPort& permissions = launched->model().permissions();
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(processEventsUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 3000));
    ASSERT_TRUE(processEventsUntil([&] { return permissions.snapshot().screenRecording; }));

    XSetInputFocus(display(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XFlush(display());
    ASSERT_TRUE(processEventsUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 3000));
    test::OtherProgramInput xwayland(session().displayName().toLocal8Bit());
    ASSERT_TRUE(xwayland.takeAMasterOfItsOwn("xwayland-pointer"));
    // The wait is the check: a poll would have read the blocker within it.
    EXPECT_FALSE(processEventsUntil([&] { return !permissions.snapshot().screenRecording; }, 1500))
        << "read again though no view watches";

    window.activateWindow();
    EXPECT_TRUE(processEventsUntil(
        [&] { return permissions.snapshot().screenRecordingBlocker == PermissionBlocker::xwayland; }, 3000));
}

// Restarting asks the relauncher, and quits through the one quit path only
// when the new process started; otherwise the program stays and says why.
TEST_F(NemiProgramTest, RestartQuitsOnlyOnceTheNewProgramStarted)
{
    tokenStore.saveToken(QStringLiteral("tok-restart"));
    FakeRelauncher relauncher;
    relauncher.starts = false;
    const std::unique_ptr<LiveApp> launched = launchApp(Start::returning, {.relauncher = &relauncher});
    LiveApp& app = *launched;
    const auto runLoop = [] {
        // A loop that nothing quits ends with 7.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        giveUp.start(1500);
        return QCoreApplication::exec();
    };

    QTimer::singleShot(0, &app.model(), [&] { app.model().permissions().restart(); });
    EXPECT_EQ(runLoop(), 7) << "quit though the new program never started";
    EXPECT_EQ(relauncher.relaunches, 1);
    ASSERT_TRUE(app.toastCenter().current().has_value());
    EXPECT_EQ(app.toastCenter().current()->text, QStringLiteral("Nemi couldn't restart. Quit it and open it again."));

    relauncher.starts = true;
    QTimer::singleShot(0, &app.model(), [&] { app.model().permissions().restart(); });
    EXPECT_EQ(runLoop(), 0) << "the quit path never ended the loop";
    EXPECT_EQ(relauncher.relaunches, 2);
}

TEST_F(NemiProgramTest, ACatLinkDownloadsTheFinishedCatIntoTheMadeCatsFolder)
{
    // The service's record of the cat and its pack, served beside it: a
    // movie, as a pack whose clips do not play is turned away.
    QFile movie(QStringLiteral(NEMI_TEST_DATA_DIR "/cats/half-second.mp4"));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    QJsonArray files;
    for (const auto& [path, bytes] : {std::pair{"cat.json", QByteArray(R"({"id":"abc","name":"Abby","source":"generated"})")},
             std::pair{"Clips/idle-sit.mov", movie.readAll()}}) {
        const QString served = QStringLiteral("/packs/abc/") + QString::fromLatin1(path);
        service->script(QStringLiteral("GET"), served, {200, bytes, "application/octet-stream"});
        files.append(QJsonObject{{QStringLiteral("path"), QString::fromLatin1(path)},
            {QStringLiteral("url"), service->baseURL().resolved(QUrl(served)).toString()}});
    }
    const QJsonObject record{{QStringLiteral("id"), QStringLiteral("abc")}, {QStringLiteral("name"), QStringLiteral("Abby")},
        {QStringLiteral("createdAt"), QStringLiteral("2026-01-02T03:04:05Z")}, {QStringLiteral("files"), files}};
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/cats/abc"),
        {200, QJsonDocument(record).toJson(QJsonDocument::Compact)});

    tokenStore.saveToken(QStringLiteral("tok-e2e"));
    const std::unique_ptr<LiveApp> launched = launchApp(Start::first, {}, QStringLiteral("nemi://cat/abc"));
    LiveApp& app = *launched;
    const CatStore& store = app.model().store();
    ASSERT_TRUE(processEventsUntil([&] { return store.cat(QStringLiteral("abc")).has_value(); }, 15000))
        << "the cat never arrived";
    EXPECT_EQ(store.cat(QStringLiteral("abc"))->name, QStringLiteral("Abby"));
    const QDir made(store.userRoot().toLocalFile());
    EXPECT_TRUE(made.path().startsWith(home.path("data"))) << made.path().toStdString();
    EXPECT_EQ(made.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("abc")});
    QFile list(made.filePath(QStringLiteral("abc/.files")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("cat.json\nClips/idle-sit.mov"));
    const auto asked = std::find_if(service->requests().begin(), service->requests().end(),
        [](const auto& request) { return request.path == QLatin1String("/v1/cats/abc"); });
    ASSERT_NE(asked, service->requests().end());
    EXPECT_EQ(asked->header("Authorization"), QByteArray("Bearer tok-e2e"));
    // Nobody followed its making here: it stays off the desktop.
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);
}

// The real window's Settings tab is the program's: Alt held on the desktop
// as the tab opens shows the developer row and letting go hides it, and
// its switch reaches the program's overlay. Screenshots light and dark.
TEST_F(NemiProgramTest, TheHomeWindowsSettingsTabFollowsAltHeldOnTheDesktop)
{
    tokenStore.saveToken(QStringLiteral("tok-settings"));
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;
    HomeWindow* window = shownHomeWindow(app);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == window; })) << "no keyboard";

    const KeyCode alt = XKeysymToKeycode(display(), XK_Alt_L);
    const auto holdAlt = [&](bool down) {
        XTestFakeKeyEvent(display(), alt, down ? True : False, CurrentTime);
        XFlush(display());
    };
    holdAlt(true);
    // Waits for the server to have it before the tab asks.
    XSync(display(), False);
    app.model().setTab(HomeTab::settings);
    auto* view = window->findChild<HomeView*>();
    ASSERT_NE(view, nullptr);
    SettingsTab* tab = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        tab = view->pane() ? view->pane()->findChild<SettingsTab*>() : nullptr;
        if (!tab) {
            tab = qobject_cast<SettingsTab*>(view->pane());
        }
        return tab && tab->isVisible();
    })) << "the Settings tab is not the pane";
    EXPECT_TRUE(tab->developerRow().isVisibleTo(tab)) << "Alt was held as it opened";
    tab->developerRow().toggle().click();
    EXPECT_TRUE(app.model().debugSurfaces());
    holdAlt(false);
    EXPECT_TRUE(processEventsUntil([&] { return !tab->developerRow().isVisibleTo(tab); })) << "letting go hides it";
    holdAlt(true);
    EXPECT_TRUE(processEventsUntil([&] { return tab->developerRow().isVisibleTo(tab); }));
    holdAlt(false);
    app.model().setDebugSurfaces(false);

    EXPECT_EQ(tab->accountEmail() != nullptr, app.model().signedIn());
    app.model().setComputerControl(true);
    EXPECT_NE(qobject_cast<PermissionChecklist*>(tab->checklist()), nullptr) << "the program's checklist";
    keepInBothSchemes(app, QStringLiteral("home-settings"));
}

} // namespace
} // namespace nemi
