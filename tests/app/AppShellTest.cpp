#include "app/AppShell.h"
#include "app/HotKeys.h"
#include "app/menubar/MenuBarController.h"
#include "core/chat/ReminderMarker.h"
#include "model/AppModel.h"
#include "platform/AppNotifications.h"
#include "ui/design/NemiToastPresenter.h"

#include "support/TestText.h"
#include "support/app/FakeShellSession.h"
#include "support/app/ModelHarness.h"
#include "support/app/RecordingStatusItem.h"
#include "support/app/RecordingWindows.h"
#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/platform/FakeGlobalHotKeys.h"
#include "support/platform/RecordingNotifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using Order = std::vector<std::string>;

using nemi::test::q;

// The shell over the model with recording neighbours, a fake session and
// hot keys on paper, on a manual clock.
class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    AppShell& launch(bool onboarded = true)
    {
        harness.settings.setValue(AppModel::kOnboardingCompletedKey, onboarded);
        harness.make();
        auto owned = std::make_unique<test::FakeGlobalHotKeys>();
        keys = owned.get();
        keys->takenKeys = taken;
        hotKeys = std::make_unique<HotKeys>(std::move(owned));
        shell = std::make_unique<AppShell>(AppShell::Parts{
            .model = *harness.model,
            .session = session,
            .account = *harness.account,
            .tokens = harness.tokens,
            .home = home,
            .chat = chat,
            .catTapped = catTapped,
            .computerStop = computerStop,
            .agentNews = [this] { ++news; },
            .notifications = notifications,
            .notifier = notifier,
            .hotKeys = *hotKeys,
            .tray = tray,
            .design = design.context,
            .floatingToasts = floatingToasts,
            .settings = harness.settings,
            .timers = harness.timers,
        });
        shell->launch();
        return *shell;
    }

    // Lets queued hot-key actions reach the GUI thread.
    static void settle() { QCoreApplication::processEvents(); }

    QAction* menuItem(const QString& title) const
    {
        for (QAction* action : shell->menuBar()->menu().menu().actions()) {
            if (action->text().startsWith(title)) {
                return action;
            }
        }
        return nullptr;
    }

    std::set<std::uint32_t> taken;
    test::ModelHarness harness;
    test::FakeShellSession session;
    test::RecordingHomeWindow home;
    test::RecordingChatBar chat;
    std::function<void()> catTapped;
    std::function<void()> computerStop;
    int news = 0;
    AppNotifications notifications;
    test::RecordingNotifier notifier;
    test::RecordingStatusItem tray;
    test::TestDesign design;
    NemiToastPresenter floatingToasts{design.context, [] { return QPoint(200, 200); }, [] { return false; }};
    test::FakeGlobalHotKeys* keys = nullptr;
    std::unique_ptr<HotKeys> hotKeys;
    std::unique_ptr<AppShell> shell;
};

TEST_F(AppShellTest, LaunchStartsTheSessionThenMakesTheTrayThenTakesKillSwitchBeforeChat)
{
    int syncsAtTray = -1;
    harness.studio.onSync = [&] { session.order.emplace_back("sync"); };
    launch();
    syncsAtTray = harness.studio.syncs;
    EXPECT_EQ(session.order, (Order{"watch", "connect", "sync"}));
    EXPECT_EQ(syncsAtTray, 1);
    ASSERT_NE(tray.menu, nullptr);
    EXPECT_FALSE(tray.icons.empty());
    ASSERT_EQ(keys->grabs.size(), 2U);
    EXPECT_EQ(keys->grabs[0].first.keyCode, GlobalHotKeys::periodKey);
    EXPECT_EQ(keys->grabs[0].first.modifiers,
        GlobalHotKeys::controlMask | GlobalHotKeys::optionMask | GlobalHotKeys::commandMask);
    EXPECT_TRUE(keys->grabs[0].first.evenWithShift);
    EXPECT_EQ(keys->grabs[1].first.keyCode, GlobalHotKeys::spaceKey);
    EXPECT_EQ(keys->grabs[1].first.modifiers, GlobalHotKeys::controlMask | GlobalHotKeys::optionMask);
    EXPECT_FALSE(keys->grabs[1].first.evenWithShift);
}

TEST_F(AppShellTest, OnboardingOpensTheHomeWindowAfterSixTenthsOfASecondOnlyOnAFirstRun)
{
    for (const bool onboarded : {false, true}) {
        SCOPED_TRACE(onboarded);
        home.shows.clear();
        shell.reset();
        launch(onboarded);
        harness.timers.advance(599ms);
        EXPECT_TRUE(home.shows.empty());
        harness.timers.advance(1ms);
        EXPECT_EQ(home.shows.size(), onboarded ? 0U : 1U);
        if (!home.shows.empty()) {
            EXPECT_EQ(home.shows[0].first, std::nullopt);
            EXPECT_EQ(home.shows[0].second, std::nullopt);
        }
    }
}

TEST_F(AppShellTest, TapsOnTheCatToggleTheChatBarAndABounceIsDropped)
{
    launch();
    ASSERT_TRUE(catTapped);
    // At 0, 0.2 and 0.4 s: the bounce at 0.2 does not move the last tap on,
    // so the tap at 0.4 counts.
    catTapped();
    harness.timers.advance(200ms);
    catTapped();
    harness.timers.advance(200ms);
    catTapped();
    EXPECT_EQ(chat.changes, (std::vector<bool>{true, false}));
}

TEST_F(AppShellTest, TheChatChordTogglesOnEveryPressWithItsActionOnTheGUIThread)
{
    launch();
    ASSERT_TRUE(keys->press(GlobalHotKeys::spaceKey, 4242));
    EXPECT_TRUE(chat.changes.empty()) << "the action is queued for the GUI thread";
    settle();
    ASSERT_TRUE(keys->press(GlobalHotKeys::spaceKey));
    settle();
    EXPECT_EQ(chat.changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(chat.pressTimes, (std::vector<std::optional<std::uint32_t>>{4242})) << "the press's time opens the bar";
    EXPECT_EQ(session.emergencyStops, 0);
}

TEST_F(AppShellTest, WithTheKillChordTakenTheChatKeyGetsTheFirstID)
{
    taken = {GlobalHotKeys::periodKey};
    launch();
    ASSERT_EQ(keys->grabs.size(), 1U);
    HotKeys other(std::make_unique<test::FakeGlobalHotKeys>());
    EXPECT_EQ(other.registerKillSwitch({}, [] {}), 1U);
    EXPECT_EQ(other.registerChat([](std::uint32_t) {}), 2U);
    auto refusing = std::make_unique<test::FakeGlobalHotKeys>();
    refusing->takenKeys = {GlobalHotKeys::periodKey};
    HotKeys withoutKill(std::move(refusing));
    EXPECT_EQ(withoutKill.registerKillSwitch({}, [] {}), std::nullopt);
    EXPECT_EQ(withoutKill.registerChat([](std::uint32_t) {}), 1U);
}

TEST_F(AppShellTest, TheThreeStopPathsAgree)
{
    launch();
    struct Path {
        const char* name;
        std::function<void()> press;
    };
    const Path paths[] = {
        {"kill chord", [&] { ASSERT_TRUE(keys->press(GlobalHotKeys::periodKey)); }},
        {"menu", [&] { menuItem(q("Stop everything"))->trigger(); }},
        {"computer-use stop button", [&] { computerStop(); }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        harness.model->setPaused(true);
        session.order.clear();
        session.emergencyStops = 0;
        harness.desktopCat.strikesEnded.clear();
        path.press();
        settle();
        EXPECT_GE(session.emergencyStops, 1);
        EXPECT_EQ(session.order, (Order{"cancel"}));
        EXPECT_FALSE(harness.model->paused());
        EXPECT_FALSE(harness.desktopCat.paused);
        EXPECT_EQ(harness.desktopCat.strikesEnded, (std::vector<StrikeOutcome>{StrikeOutcome::cancelled}));
    }
}

TEST_F(AppShellTest, TheKillChordStopsEveryCallBeforeTheGUIThreadTakesItsTurn)
{
    launch();
    harness.model->setPaused(true);
    session.order.clear();
    ASSERT_TRUE(keys->press(GlobalHotKeys::periodKey));
    EXPECT_EQ(session.emergencyStops, 1);
    EXPECT_TRUE(session.order.empty());
    EXPECT_TRUE(harness.model->paused());
    settle();
    EXPECT_EQ(session.order, (Order{"cancel"}));
    EXPECT_FALSE(harness.model->paused());
}

TEST_F(AppShellTest, ARemindersMarkerReachesOnlyTheReplyAndTheNoteComesEvenWithoutTheModel)
{
    launch();
    session.onReminder(q("Feed the cat"));
    EXPECT_EQ(harness.model->reply(), markedReminder(q("Feed the cat")));
    // A text that carries the marker already gets it once.
    session.onReminder(markedReminder(q("Water the plants")));
    EXPECT_EQ(harness.model->reply(), markedReminder(q("Water the plants")));

    harness.model.reset();
    session.onReminder(markedReminder(q("Stretch")));
    EXPECT_EQ(notifier.notes, (std::vector<QString>{q("Feed the cat"), q("Water the plants"), q("Stretch")}));
}

TEST_F(AppShellTest, AnUnansweredApprovalLeavesTheCatConfusedForFourSeconds)
{
    launch();
    notifications.post(AppNotifications::approvalTimedOut);
    EXPECT_EQ(harness.desktopCat.shown,
        (std::vector<std::pair<AnimationName, double>>{{AnimationName::confused, 4.0}}));
}

TEST_F(AppShellTest, TheAgentsPoseReachesTheCatWithWhetherItsTaskRunsHere)
{
    launch();
    session.task = q("t1");
    session.onState(AnimationName::thinking);
    session.task.reset();
    session.onState(std::nullopt);
    EXPECT_EQ(harness.desktopCat.agent,
        (std::vector<std::pair<std::optional<AnimationName>, bool>>{{AnimationName::thinking, true}, {std::nullopt, false}}));
    EXPECT_EQ(harness.model->agentState(), std::nullopt);
    session.onNews();
    EXPECT_EQ(news, 1);
    session.onCatReady(q("job-1"), q("cat-1"));
    EXPECT_EQ(harness.studio.changedJobs, (std::vector<QString>{q("job-1")}));
    EXPECT_EQ(harness.studio.readyCats, (std::vector<QString>{q("cat-1")}));
    // A task's chat, as the service names it and answers in it.
    session.onConversation(q("t1"), q("c1"), q("Trip"));
    session.onAgentMessage(q("t1"), std::nullopt, q("Sure"));
    session.onTaskDone(q("t1"), q("c1"));
    EXPECT_EQ(harness.conversations.news, (std::vector<QString>{q("t1 c1 Trip"), q("t1 - Sure"), q("t1 c1")}));
}

TEST_F(AppShellTest, SwitchingComputerUseOnSaysSoOnceAndOnlyWhenItWasOff)
{
    launch();
    ComputerSwitch& computer = session.computerSwitch();
    EXPECT_FALSE(computer.isEnabled());
    computer.allow();
    EXPECT_TRUE(computer.isEnabled());
    EXPECT_TRUE(harness.model->computerControl());
    // In the floating panel: the home window's toasts may have no window.
    EXPECT_FALSE(harness.toastCenter.current());
    ASSERT_TRUE(floatingToasts.message());
    EXPECT_EQ(
        floatingToasts.message()->text, q("Nemi does things on its own now. You can switch that off in Settings."));
    EXPECT_EQ(floatingToasts.message()->tone, NemiTone::success);
    const QUuid shown = floatingToasts.message()->id;
    computer.allow();
    EXPECT_EQ(floatingToasts.message()->id, shown) << "already on: no second toast";
}

TEST_F(AppShellTest, ARefusedSocketSignsOutOnlyWhenItCarriedTheToken)
{
    launch();
    harness.tokens.saveToken(q("tok"));
    harness.model->accountChanged();
    ASSERT_TRUE(harness.model->signedIn());
    session.carries = false;
    session.onNeedsSignIn();
    EXPECT_EQ(harness.tokens.token(), q("tok"));
    EXPECT_TRUE(harness.model->signedIn());
    session.carries = true;
    session.onNeedsSignIn();
    EXPECT_EQ(harness.tokens.token(), std::nullopt);
    EXPECT_FALSE(harness.model->signedIn());
}

TEST_F(AppShellTest, LinksGoWhereTheyBelongAndAnythingElseIsIgnored)
{
    AppShell& app = launch();
    const QByteArray signIn = R"({"token":"tok-google","user":{"id":"u1"}})";
    harness.service.script(q("POST"), q("/v1/auth/exchange"), {200, signIn});
    harness.service.script(q("GET"), q("/v1/me"), {200, R"({"user":{"id":"u1"}})"});
    // The code of each callback that reached the service, while a Google
    // sign-in waits for one.
    const auto exchanged = [&](const char* link) -> std::optional<QString> {
        std::optional<bool> finished;
        harness.model->signInWithGoogle([&](const Result<void, NemiAPI::Failure>& r) { finished = r.has_value(); });
        const std::size_t before = harness.service.requests().size();
        app.open(q(link));
        harness.account->cancelGoogleSignIn();
        spinUntil([&] { return finished.has_value(); });
        for (std::size_t i = before; i < harness.service.requests().size(); ++i) {
            const auto& request = harness.service.requests()[i];
            if (request.path == q("/v1/auth/exchange")) {
                return QJsonDocument::fromJson(request.body).object().value(q("code")).toString();
            }
        }
        return std::nullopt;
    };
    EXPECT_EQ(exchanged("nemi://auth?code=abc"), q("abc"));
    EXPECT_EQ(exchanged("nemi://auth?code="), q(""));
    EXPECT_EQ(exchanged("nemi://auth?code=first&code=second"), q("first"));
    EXPECT_EQ(exchanged("NEMI://auth?code=abc"), std::nullopt);
    EXPECT_EQ(exchanged("nemi://AUTH?code=abc"), std::nullopt);

    home.shows.clear();
    harness.model->setTab(HomeTab::chats);
    for (const char* ignored : {"nemi://cat", "nemi://cat/", "nemi://cat/..%2F", "NEMI://cat/abc", "nemi://dog/abc"}) {
        app.open(q(ignored));
    }
    EXPECT_TRUE(harness.studio.readyCats.empty());
    EXPECT_EQ(harness.model->tab(), HomeTab::chats);
    EXPECT_TRUE(home.shows.empty());

    app.open(q("nemi://cat/a/b"));
    EXPECT_EQ(harness.studio.readyCats, (std::vector<QString>{q("a")}));
    EXPECT_EQ(harness.model->tab(), HomeTab::cats);
    EXPECT_EQ(harness.settings.value(AppModel::kHomeTabKey).toString(), q("Cats"));
    ASSERT_EQ(home.shows.size(), 1U);
    EXPECT_EQ(home.shows[0].first, std::nullopt);

    app.open(q("reopen"));
    EXPECT_EQ(home.shows.size(), 2U);
}

} // namespace
} // namespace nemi
