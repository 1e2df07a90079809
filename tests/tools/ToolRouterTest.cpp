#include "tools/ToolRouter.h"

#include "support/platform/FakeOpenApps.h"
#include "support/platform/ManualTimers.h"
#include "support/tools/RecordingPet.h"
#include "tools/SafeToolsFixture.h"
#include "tools/SerialQueue.h"

#include <QUuid>

#include <deque>

namespace nemi::test {
namespace {

using namespace std::chrono_literals;

class RecordingComputer final : public ComputerExecuting {
public:
    ToolReply process(const ToolInvocation& invocation, const std::shared_ptr<CancelToken>&) override
    {
        tools.append(invocation.call.tool);
        return ToolReply::ok(QStringLiteral("computer ran it"));
    }
    QStringList tools;
};

// The router on a home folder of its own with a recording cat and a desktop
// the test sets. The GUI thread and the executor are queues the test drains,
// and the icon launches run on manual timers.
class ToolRouterTest : public SafeToolsFixture {
protected:
    ToolRouterTest()
    {
        QDir().mkpath(desktopFolder);
        targets.desktopFolder = desktopFolder;
        targets.icons = [this] {
            ++iconWalks;
            return icons;
        };
        targets.displays = [] { return std::vector<DisplayInfo>{{1, 1440, 900, 1, 0, 0, true}}; };
        // As the live desktop's: the Trash is one of its icons.
        targets.trash = [this] { return DesktopTargets::trashAmong(targets.icons()); };
        targets.closeButton = [this](std::int32_t) { return closeButton; };
        router = std::make_shared<ToolRouter>(
            ToolRouter::Parts{
                tools,
                AppQuitter::over(PolicyEngine({}, home), apps, 4242, 3.0),
                targets,
                pictures,
                timers,
                [this](std::chrono::milliseconds delay, std::function<void()> work) {
                    timers.schedule(delay, std::move(work));
                },
                [this](std::function<void()> work) {
                    const std::lock_guard guard(queueLock);
                    main.push_back(std::move(work));
                },
                [this](std::function<void()> work) { executorPost(std::move(work)); },
                PolicyEngine::defaultBlocklist(),
            },
            pet);
    }

    // Runs what the GUI thread and the executor were given until both rest.
    void drain()
    {
        while (runOne()) {
        }
    }

    // Runs the next piece of work, the GUI thread's first; false when none waits.
    bool runOne()
    {
        std::function<void()> work;
        {
            const std::lock_guard guard(queueLock);
            if (main.empty() && executor.empty()) {
                return false;
            }
            auto& queue = main.empty() ? executor : main;
            work = std::move(queue.front());
            queue.pop_front();
        }
        work();
        return true;
    }

    // Runs the call on the "executor" and drains; every reply it gave.
    std::shared_ptr<std::vector<ToolReply>> call(const QString& tool, const JSONObject& arguments,
        std::shared_ptr<CancelToken> cancel = std::make_shared<CancelToken>(), std::optional<std::int64_t> step = {})
    {
        auto replies = std::make_shared<std::vector<ToolReply>>();
        ToolInvocation invocation{ToolCall{QStringLiteral("c1"), tool, arguments, QStringLiteral("t1"), task, step},
            std::nullopt, std::nullopt, looks};
        router->run(invocation, std::move(cancel), [replies](ToolReply reply) { replies->push_back(std::move(reply)); });
        drain();
        return replies;
    }

    const QString desktopFolder = at(QStringLiteral("Desktop"));
    FakeOpenApps apps;
    std::vector<DesktopIcon> icons;
    // How often the desktop's icons were read: each read is a walk of the
    // desktop's accessibility tree.
    int iconWalks = 0;
    std::optional<GlobalRect> closeButton;
    DesktopTargets targets;
    IconPictures pictures{[] { return false; }, {},
        [](const QString&) {
            QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::red);
            return picture;
        },
        0.3};
    ManualTimers timers;
    std::mutex queueLock;
    std::deque<std::function<void()>> main;
    std::deque<std::function<void()>> executor;
    // A test may give the executor a thread of its own.
    std::function<void(std::function<void()>)> executorPost = [this](std::function<void()> work) {
        const std::lock_guard guard(queueLock);
        executor.push_back(std::move(work));
    };
    std::shared_ptr<RecordingPet> pet = std::make_shared<RecordingPet>();
    std::optional<QString> task = QStringLiteral("task-1");
    bool looks = true;
    std::shared_ptr<ToolRouter> router;
};

TEST_F(ToolRouterTest, ComputerUseGoesToTheSessionOnlyWhenThereIsOne)
{
    EXPECT_FALSE(router->supports(QStringLiteral("computer")));
    EXPECT_EQ(*call(QStringLiteral("computer"), {}),
        std::vector{ToolReply::refused(ToolOutcome::unsupported,
            QStringLiteral("Computer control is not available in this build of Nemi yet."))});
    const JSONObject link{{QStringLiteral("url"), QStringLiteral("https://example.com/")}};
    call(QStringLiteral("open_url"), link, std::make_shared<CancelToken>(), 3);
    EXPECT_EQ(workspace.opened, QStringList{QStringLiteral("https://example.com/")}) << "no session: a safe tool";

    auto computer = std::make_shared<RecordingComputer>();
    router->computer = computer;
    EXPECT_TRUE(router->supports(QStringLiteral("computer")));
    EXPECT_EQ(*call(QStringLiteral("computer"), {}), std::vector{ToolReply::ok(QStringLiteral("computer ran it"))});
    call(QStringLiteral("open_url"), link, std::make_shared<CancelToken>(), 3);
    call(QStringLiteral("open_url"), link);
    EXPECT_EQ(computer->tools, (QStringList{QStringLiteral("computer"), QStringLiteral("open_url")}));
    EXPECT_EQ(workspace.opened.size(), 2) << "without a step, a safe tool";

    for (const char16_t* tool : {u"pet_react", u"trash_file", u"close_app", u"move_files", u"move_file", u"empty_trash"}) {
        EXPECT_TRUE(router->supports(QString::fromUtf16(tool)));
    }
    EXPECT_FALSE(router->supports(QStringLiteral("format_disk")));
}

TEST_F(ToolRouterTest, TheCatReactsOnlyWhenItIsThere)
{
    const std::pair<JSONObject, AnimationName> cases[] = {
        {{{QStringLiteral("gesture"), QStringLiteral("no")}}, AnimationName::confused},
        {{{QStringLiteral("gesture"), QStringLiteral("yes")}}, AnimationName::celebrate},
        {{}, AnimationName::celebrate},
    };
    for (const auto& [arguments, pose] : cases) {
        pet->reactions.clear();
        EXPECT_EQ(*call(QStringLiteral("pet_react"), arguments), std::vector{ToolReply::ok(QStringLiteral("The cat answered."))});
        EXPECT_EQ(pet->reactions, (std::vector<std::pair<AnimationName, double>>{{pose, 4.0}}));
    }
    pet.reset();
    EXPECT_EQ(*call(QStringLiteral("pet_react"), {}), std::vector{ToolReply::failed(QStringLiteral("The cat is not on screen."))});
}

TEST_F(ToolRouterTest, EveryStrikeOutcomeAndEveryCancelAnswersOnce)
{
    const QString file = desktopFolder + QStringLiteral("/a.txt");
    const JSONObject arguments{{QStringLiteral("path"), QStringLiteral("~/Desktop/a.txt")}};
    const ToolReply moved = ToolReply::ok(QStringLiteral("Moved a.txt to Trash."));
    const std::pair<StrikeOutcome, ToolReply> outcomes[] = {
        {StrikeOutcome::hit, moved},
        {StrikeOutcome::unsupported, moved},
        {StrikeOutcome::timedOut, moved},
        {StrikeOutcome::cancelled, ToolReply::cancelled()},
    };
    for (const auto& [outcome, reply] : outcomes) {
        write(file);
        pet->outcome = outcome;
        EXPECT_EQ(*call(QStringLiteral("trash_file"), arguments), std::vector{reply}) << static_cast<int>(outcome);
        EXPECT_EQ(exists(file), reply.code != ToolOutcome::ok);
        task = QUuid::createUuid().toString();
    }

    // Cancelled before the GUI thread's turn: no strike at all.
    write(file);
    const std::size_t strikes = pet->strikes.size();
    auto early = std::make_shared<CancelToken>();
    ToolInvocation invocation{ToolCall{QStringLiteral("c2"), QStringLiteral("trash_file"), arguments}, {}, {}, true};
    std::vector<ToolReply> replies;
    router->run(invocation, early, [&](ToolReply reply) { replies.push_back(reply); });
    early->cancel();
    drain();
    EXPECT_EQ(replies, std::vector{ToolReply::cancelled()});
    EXPECT_EQ(pet->strikes.size(), strikes);

    // During the strike: the strike ends cancelled and the file stays.
    pet->outcome.reset();
    auto during = std::make_shared<CancelToken>();
    auto answered = call(QStringLiteral("trash_file"), arguments, during);
    ASSERT_EQ(pet->strikes.size(), strikes + 1);
    EXPECT_TRUE(answered->empty());
    during->cancel();
    drain();
    EXPECT_EQ(*answered, std::vector{ToolReply::cancelled()});
    EXPECT_EQ(pet->cancelledStrikes, std::vector{pet->strikes.back().id});
    EXPECT_TRUE(exists(file));

    // Once the work began it runs to its end.
    auto late = std::make_shared<CancelToken>();
    router->trashes = [this, late](const QString& path) {
        late->cancel();
        return tools.trashItem(path);
    };
    pet->outcome = StrikeOutcome::hit;
    EXPECT_EQ(*call(QStringLiteral("trash_file"), arguments, late), std::vector{moved});
    EXPECT_FALSE(exists(file));
}

TEST_F(ToolRouterTest, ATasksFirstFiveActedOutCallsHaveTheCatAndCountsStartOverAfter65Tasks)
{
    const OpenApp clock{QStringLiteral("Clock"), QStringLiteral("org.example.clock"), 77, true, 1};
    for (int i = 0; i < 6; ++i) {
        apps.apps = {clock};
        EXPECT_EQ(*call(QStringLiteral("close_app"), {{QStringLiteral("name"), QStringLiteral("clock")}}),
            std::vector{ToolReply::ok(QStringLiteral("Closed Clock."))});
    }
    EXPECT_EQ(pet->strikes.size(), 5u) << "the sixth ran without the cat";
    EXPECT_EQ(pet->strikes.front().at, std::nullopt) << "no close button: the cat paws in place";

    ToolRouter::Visits visits;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(visits.claim(std::nullopt, 5));
    }
    EXPECT_FALSE(visits.claim(std::nullopt, 5)) << "calls without a task share one count";
    for (int i = 1; i < 65; ++i) {
        EXPECT_TRUE(visits.claim(QString::number(i), 5));
    }
    EXPECT_TRUE(visits.claim(std::nullopt, 5)) << "65 tasks counted: the counts start over";
}

TEST_F(ToolRouterTest, OnlyAFileLyingOnTheDesktopHasAPlaceOnScreen)
{
    write(desktopFolder + QStringLiteral("/a.txt"));
    write(desktopFolder + QStringLiteral("/sub/b.txt"));
    write(outside + QStringLiteral("/c.txt"));
    const auto placed = [&](const QString& tool, const QString& key, const QString& path) {
        return router->hasPlaceOnScreen(ToolCall{QStringLiteral("c"), tool, {{key, path}}});
    };
    EXPECT_TRUE(placed(QStringLiteral("trash_file"), QStringLiteral("path"), QStringLiteral("~/Desktop/a.txt")));
    EXPECT_TRUE(placed(QStringLiteral("move_file"), QStringLiteral("from"), QStringLiteral("~/Desktop/a.txt")));
    EXPECT_FALSE(placed(QStringLiteral("trash_file"), QStringLiteral("path"), QStringLiteral("~/Desktop/sub/b.txt")));
    EXPECT_FALSE(placed(QStringLiteral("trash_file"), QStringLiteral("path"), outside + QStringLiteral("/c.txt")));
    EXPECT_FALSE(placed(QStringLiteral("trash_file"), QStringLiteral("path"), QStringLiteral("~/Desktop/gone.txt")));
    EXPECT_FALSE(placed(QStringLiteral("read_file"), QStringLiteral("path"), QStringLiteral("~/Desktop/a.txt")));
    const auto batchOf = [](const QString& from) {
        return JSONObject{{QStringLiteral("moves"),
            JSONArray{JSONObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), QStringLiteral("~/Documents")}}}}};
    };
    EXPECT_TRUE(router->hasPlaceOnScreen(
        ToolCall{QStringLiteral("c"), QStringLiteral("move_files"), batchOf(QStringLiteral("~/Desktop/a.txt"))}));
    EXPECT_FALSE(router->hasPlaceOnScreen(
        ToolCall{QStringLiteral("c"), QStringLiteral("move_files"), batchOf(QStringLiteral("~/Desktop/sub/b.txt"))}));
    pet.reset();
    EXPECT_FALSE(placed(QStringLiteral("trash_file"), QStringLiteral("path"), QStringLiteral("~/Desktop/a.txt")));
}

TEST_F(ToolRouterTest, DesktopFilesAreStruckLiftedAndFlownWhereTheyWent)
{
    const GlobalRect aIcon{100, 100, 64, 64};
    const DesktopIcon trashIcon{QStringLiteral("Trash"), {1300, 780, 64, 64}};
    icons = {{QStringLiteral("a.txt"), aIcon}, trashIcon};
    write(desktopFolder + QStringLiteral("/a.txt"));
    EXPECT_EQ(*call(QStringLiteral("trash_file"), {{QStringLiteral("path"), QStringLiteral("~/Desktop/a.txt")}}),
        std::vector{ToolReply::ok(QStringLiteral("Moved a.txt to Trash."))});
    ASSERT_EQ(pet->strikes.size(), 1u);
    EXPECT_EQ(pet->strikes[0].at, QPointF(132, 132));
    ASSERT_EQ(pet->lifted.size(), 1u);
    EXPECT_EQ(pet->lifted[0].at, QRectF(100, 100, 64, 64));
    EXPECT_EQ(pet->worksDone, std::vector{pet->strikes[0].id});
    icons = {trashIcon};
    iconWalks = 0;
    timers.advance(100ms);
    EXPECT_EQ(pet->launched,
        (std::vector<std::pair<int, IconDestination>>{{pet->lifted[0].flight, IconDestination::trash({1300, 780, 64, 64})}}));
    EXPECT_EQ(iconWalks, 1) << "the landing finds the Trash among the icons it read";

    // A file without an icon, in a folder of the desktop or in the desktop
    // folder itself: the cat strikes the Trash, found in one walk of the
    // desktop, and nothing is lifted.
    for (const QString& file : {QStringLiteral("sub/b.txt"), QStringLiteral("b.txt")}) {
        SCOPED_TRACE(file.toStdString());
        write(desktopFolder + QLatin1Char('/') + file);
        iconWalks = 0;
        call(QStringLiteral("trash_file"), {{QStringLiteral("path"), QStringLiteral("~/Desktop/") + file}});
        EXPECT_EQ(pet->strikes.back().at, QPointF(1332, 812));
        EXPECT_EQ(pet->lifted.size(), 1u);
        EXPECT_EQ(iconWalks, 1);
    }

    // A move that fails after the lift drops the lifted icon.
    write(desktopFolder + QStringLiteral("/c.txt"));
    icons = {{QStringLiteral("c.txt"), aIcon}, trashIcon};
    router->trashes = [](const QString&) -> Result<QString> { return failure(QStringLiteral("The disk is locked.")); };
    EXPECT_EQ(*call(QStringLiteral("trash_file"), {{QStringLiteral("path"), QStringLiteral("~/Desktop/c.txt")}}),
        std::vector{ToolReply::failed(QStringLiteral("Could not move it to the Trash: The disk is locked."))});
    ASSERT_EQ(pet->lifted.size(), 2u);
    EXPECT_EQ(pet->removed, std::vector{pet->lifted[1].flight});

    // A Trash 600 wide is no place to land: the icon flies away.
    router->trashes = [this](const QString& path) { return tools.trashItem(path); };
    const DesktopIcon wideTrash{QStringLiteral("Trash"), {800, 800, 600, 64}};
    icons = {{QStringLiteral("c.txt"), aIcon}, wideTrash};
    call(QStringLiteral("trash_file"), {{QStringLiteral("path"), QStringLiteral("~/Desktop/c.txt")}});
    icons = {wideTrash};
    timers.advance(500ms);
    ASSERT_EQ(pet->lifted.size(), 3u);
    EXPECT_EQ(pet->launched.back(), std::pair(pet->lifted[2].flight, IconDestination::away()));

    // Moved into the desktop folder itself: struck, nothing lifted.
    write(desktopFolder + QStringLiteral("/e.txt"));
    icons = {{QStringLiteral("e.txt"), aIcon}};
    EXPECT_EQ(*call(QStringLiteral("move_file"),
                  {{QStringLiteral("from"), QStringLiteral("~/Desktop/e.txt")},
                      {QStringLiteral("to"), QStringLiteral("~/Desktop/f.txt")}}),
        std::vector{ToolReply::ok(QStringLiteral("moved to ~/Desktop/f.txt"))});
    EXPECT_EQ(pet->lifted.size(), 3u);
    EXPECT_EQ(pet->strikes.back().at, QPointF(132, 132));
}

// Browser tools that answer as the test scripts them and record what the
// router asked, with the token it was asked with.
class FakeBrowserTools final : public BrowserTools {
public:
    struct Looked {
        BrowserButton button;
        double wait;
        bool operator==(const Looked&) const = default;
    };

    BrowserLook look(const BrowserButton& button, double wait, const CancelToken& cancel) override
    {
        looked.push_back({button, wait});
        tokens.push_back(&cancel);
        if (!found) {
            return ToolReply::failed(QStringLiteral("No supported browser is open."));
        }
        return BrowserTarget{QStringLiteral("Play video"), frame, [this] {
                                 if (onPress) {
                                     onPress();
                                 }
                                 ++presses;
                                 return ToolReply::ok(QStringLiteral("Clicked Play video."));
                             }};
    }
    ToolReply run(const QString& tool, const JSONObject& args, const CancelToken& cancel) override
    {
        const JSONValue* action = find(args, QStringLiteral("action"));
        ran.append(tool + u' ' + (action ? action->stringValue() : std::nullopt).value_or(QString()));
        tokens.push_back(&cancel);
        return ToolReply::ok(QStringLiteral("ran ") + tool);
    }

    bool found = true;
    std::optional<GlobalRect> frame = GlobalRect{200, 300, 40, 20};
    std::function<void()> onPress;
    std::vector<Looked> looked;
    QStringList ran;
    std::vector<const CancelToken*> tokens;
    int presses = 0;
};

class ToolRouterBrowserTest : public ToolRouterTest {
protected:
    ToolRouterBrowserTest() { router->browser = browser; }

    static JSONObject click() { return {{QStringLiteral("action"), QStringLiteral("click")}, {QStringLiteral("label"), QStringLiteral("Play")}}; }

    std::shared_ptr<FakeBrowserTools> browser = std::make_shared<FakeBrowserTools>();
    const ToolReply pressed = ToolReply::ok(QStringLiteral("Clicked Play video."));
};

TEST_F(ToolRouterBrowserTest, EveryBrowserCallReachesTheBrowserToolsWithItsTokenAndAnswersOnce)
{
    for (const char16_t* tool : {u"browser", u"youtube_search"}) {
        EXPECT_TRUE(router->supports(QString::fromUtf16(tool)));
    }
    pet.reset();
    using Looked = FakeBrowserTools::Looked;
    const auto action = [](const char* name) { return JSONObject{{QStringLiteral("action"), QString::fromLatin1(name)}}; };
    const struct {
        QString tool;
        JSONObject arguments;
        std::optional<Looked> looked;
        QString ran;
    } cases[] = {
        {QStringLiteral("browser"), click(), Looked{BrowserButton::labelled(QStringLiteral("Play")), 4.0}, {}},
        {QStringLiteral("browser"), action("click"), Looked{BrowserButton::labelled({}), 4.0}, {}},
        {QStringLiteral("browser"), action("skip_ad"), Looked{BrowserButton::skipAd(), 12.0}, {}},
        {QStringLiteral("browser"), action("read"), {}, QStringLiteral("browser read")},
        {QStringLiteral("browser"), {{QStringLiteral("action"), QStringLiteral("type")}, {QStringLiteral("text"), QStringLiteral("hi")}}, {}, QStringLiteral("browser type")},
        {QStringLiteral("browser"), {}, {}, QStringLiteral("browser ")},
        {QStringLiteral("youtube_search"), {{QStringLiteral("query"), QStringLiteral("cats")}}, {}, QStringLiteral("youtube_search ")},
    };
    for (const auto& [tool, arguments, looked, ran] : cases) {
        browser->looked.clear();
        browser->ran.clear();
        browser->tokens.clear();
        auto cancel = std::make_shared<CancelToken>();
        const auto replies = call(tool, arguments, cancel);
        ASSERT_EQ(replies->size(), 1u) << ran.toStdString();
        EXPECT_EQ(replies->front(), looked ? pressed : ToolReply::ok(QStringLiteral("ran ") + tool));
        EXPECT_EQ(browser->looked, looked ? std::vector{*looked} : std::vector<Looked>{});
        EXPECT_EQ(browser->ran, ran.isEmpty() ? QStringList{} : QStringList{ran});
        EXPECT_EQ(browser->tokens, std::vector<const CancelToken*>{cancel.get()}) << "the call's own token";
    }

    // Nothing found: the look's reply, and no press.
    browser->found = false;
    EXPECT_EQ(*call(QStringLiteral("browser"), click()),
        std::vector{ToolReply::failed(QStringLiteral("No supported browser is open."))});

    // Without browser tools the calls are not this computer's.
    router->browser.reset();
    EXPECT_FALSE(router->supports(QStringLiteral("browser")));
    EXPECT_FALSE(router->supports(QStringLiteral("youtube_search")));
    const auto unsupported = call(QStringLiteral("browser"), click());
    ASSERT_EQ(unsupported->size(), 1u);
    EXPECT_EQ(unsupported->front().code, ToolOutcome::unsupported);
}

TEST_F(ToolRouterBrowserTest, TheCatStrikesTheControlAndItIsPressedAsThePawLands)
{
    pet->outcome.reset();
    const auto answered = call(QStringLiteral("browser"), click());
    ASSERT_EQ(pet->strikes.size(), 1u);
    EXPECT_EQ(pet->strikes[0].at, QPointF(220, 310)) << "the control's centre";
    EXPECT_EQ(browser->presses, 0) << "not before the paw lands";
    EXPECT_TRUE(answered->empty());
    pet->land(pet->strikes[0].id);
    drain();
    EXPECT_EQ(browser->presses, 1);
    EXPECT_EQ(*answered, std::vector{pressed});
    EXPECT_TRUE(pet->lifted.empty());

    // A strike that cannot reach the control still presses it; one without
    // a usable frame, or with the screen not to be looked at, is in place.
    const struct {
        std::optional<GlobalRect> frame;
        bool looks;
        StrikeOutcome outcome;
        std::optional<QPointF> at;
    } strikes[] = {
        {GlobalRect{200, 300, 40, 20}, true, StrikeOutcome::unsupported, QPointF(220, 310)},
        {GlobalRect{200, 300, 40, 20}, true, StrikeOutcome::timedOut, QPointF(220, 310)},
        {std::nullopt, true, StrikeOutcome::hit, std::nullopt},
        {GlobalRect{200, 300, 4, 4}, true, StrikeOutcome::hit, std::nullopt},
        {GlobalRect{5000, 300, 40, 20}, true, StrikeOutcome::hit, std::nullopt},
        {GlobalRect{200, 300, 40, 20}, false, StrikeOutcome::hit, std::nullopt},
    };
    for (const auto& [frame, screen, outcome, at] : strikes) {
        task = QUuid::createUuid().toString();
        browser->frame = frame;
        looks = screen;
        pet->outcome = outcome;
        const int before = browser->presses;
        EXPECT_EQ(*call(QStringLiteral("browser"), click()), std::vector{pressed});
        EXPECT_EQ(pet->strikes.back().at, at);
        EXPECT_EQ(browser->presses, before + 1);
    }

    // A look that finds nothing uses no visit: five more are acted out, and
    // the sixth control of the task is pressed without the cat.
    task = QUuid::createUuid().toString();
    browser->found = false;
    call(QStringLiteral("browser"), click());
    browser->found = true;
    const std::size_t struck = pet->strikes.size();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(*call(QStringLiteral("browser"), click()), std::vector{pressed});
    }
    EXPECT_EQ(pet->strikes.size(), struck + 5);

    // Without the cat the control is pressed at once.
    pet.reset();
    const int before = browser->presses;
    EXPECT_EQ(*call(QStringLiteral("browser"), {{QStringLiteral("action"), QStringLiteral("skip_ad")}}), std::vector{pressed});
    EXPECT_EQ(browser->presses, before + 1);
}

TEST_F(ToolRouterBrowserTest, ACancelBeforeOrDuringTheStrikePressesNothingAndOnceThePressBeganItEnds)
{
    // Before the GUI thread's turn: no strike.
    auto early = std::make_shared<CancelToken>();
    std::vector<ToolReply> replies;
    router->run(ToolInvocation{ToolCall{QStringLiteral("c"), QStringLiteral("browser"), click(), {}, task}, {}, {}, true},
        early, [&](ToolReply reply) { replies.push_back(reply); });
    early->cancel();
    drain();
    EXPECT_EQ(replies, std::vector{ToolReply::cancelled()});
    EXPECT_TRUE(pet->strikes.empty());

    // During the strike: it ends cancelled.
    pet->outcome.reset();
    auto during = std::make_shared<CancelToken>();
    const auto answered = call(QStringLiteral("browser"), click(), during);
    ASSERT_EQ(pet->strikes.size(), 1u);
    during->cancel();
    drain();
    EXPECT_EQ(*answered, std::vector{ToolReply::cancelled()});
    EXPECT_EQ(pet->cancelledStrikes, std::vector{pet->strikes[0].id});
    EXPECT_EQ(browser->presses, 0);

    // Once the press began it runs to its end.
    pet->outcome = StrikeOutcome::hit;
    auto late = std::make_shared<CancelToken>();
    browser->onPress = [late] { late->cancel(); };
    EXPECT_EQ(*call(QStringLiteral("browser"), click(), late), std::vector{pressed});
    EXPECT_EQ(browser->presses, 1);
}

} // namespace
} // namespace nemi::test

namespace nemi::test {
namespace {

// Batches on a clock that moves only while they pause.
class ToolRouterBatchTest : public ToolRouterTest {
protected:
    ToolRouterBatchTest()
    {
        router->now = [this] { return clock; };
        router->pause = [this](CancelToken& cancel, std::chrono::duration<double> time) {
            pauses.push_back(time.count());
            if (pauses.size() == cancelAfter) {
                cancel.cancel();
            }
            clock += std::chrono::duration_cast<IconLaunches::Clock::duration>(time);
            return cancel.isCancelled();
        };
    }

    static JSONObject batch(const std::vector<std::pair<QString, QString>>& moves)
    {
        JSONArray list;
        for (const auto& [from, to] : moves) {
            list.push_back(JSONObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
        }
        return {{QStringLiteral("moves"), list}};
    }

    IconLaunches::Clock::time_point clock{std::chrono::hours(1)};
    std::vector<double> pauses;
    std::size_t cancelAfter = 0;
};

TEST_F(ToolRouterBatchTest, MovesOneAfterAnotherAtTheGapAndStopsBetweenMovesWhenCancelled)
{
    std::vector<std::pair<QString, QString>> sixty;
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        write(at(QStringLiteral("Documents/") + name));
        sixty.emplace_back(QStringLiteral("~/Documents/") + name, QStringLiteral("~/Archive/") + name);
    }
    const auto replies = call(QStringLiteral("move_files"), batch(sixty));
    ASSERT_EQ(replies->size(), 1u);
    EXPECT_EQ(replies->front().code, ToolOutcome::ok);
    EXPECT_EQ(replies->front().output.count(u'\n'), 59);
    EXPECT_FALSE(exists(at(QStringLiteral("Documents/f59.txt"))));
    EXPECT_EQ(pauses, std::vector<double>(59, 0.2)) << "starts 0.2 s apart, none after the last";
    EXPECT_TRUE(pet->strikes.empty()) << "no file lay on the desktop";

    // Cancelled after the third of ten: three moved, and the folders made
    // for the rest, left empty, are gone again.
    std::vector<std::pair<QString, QString>> ten;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("g%1.txt").arg(i);
        write(at(QStringLiteral("Documents/") + name));
        ten.emplace_back(QStringLiteral("~/Documents/") + name,
            (i < 3 ? QStringLiteral("~/Kept/") : QStringLiteral("~/New/Deep/")) + name);
    }
    pauses.clear();
    cancelAfter = 3;
    const auto stopped = call(QStringLiteral("move_files"), batch(ten));
    ASSERT_EQ(stopped->size(), 1u);
    const QString& answer = stopped->front().output;
    EXPECT_TRUE(answer.contains(QStringLiteral("Moved 3 of 10."))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("Stopped before the other 7, which were not moved."))) << answer.toStdString();
    EXPECT_TRUE(exists(at(QStringLiteral("Kept/g2.txt"))));
    EXPECT_TRUE(exists(at(QStringLiteral("Documents/g3.txt"))));
    EXPECT_FALSE(exists(at(QStringLiteral("New")))) << "made for the batch and left empty";

    EXPECT_EQ(*call(QStringLiteral("move_files"), {{QStringLiteral("moves"), QStringLiteral("all")}}),
        std::vector{ToolReply::refused(ToolOutcome::invalidArgs, MoveBatch::shapeRule())});
}

TEST_F(ToolRouterBatchTest, ADesktopFileLeadsTheBatchAndFliesAwayIntoAFolderOffTheDesktop)
{
    write(desktopFolder + QStringLiteral("/a.txt"));
    write(at(QStringLiteral("Documents/b.txt")));
    icons = {{QStringLiteral("a.txt"), {100, 100, 64, 64}}};
    const auto replies = call(QStringLiteral("move_files"),
        batch({{QStringLiteral("~/Documents/b.txt"), QStringLiteral("~/Documents/New/b.txt")},
            {QStringLiteral("~/Desktop/a.txt"), QStringLiteral("~/Documents/New/a.txt")}}));
    EXPECT_EQ(*replies,
        std::vector{ToolReply::ok(
            QStringLiteral("Moved b.txt to ~/Documents/New/b.txt\nMoved a.txt to ~/Documents/New/a.txt"))});
    ASSERT_EQ(pet->strikes.size(), 1u);
    EXPECT_EQ(pet->strikes[0].at, QPointF(132, 132));
    ASSERT_EQ(pet->lifted.size(), 1u);
    EXPECT_EQ(pet->lifted[0].file, desktopFolder + QStringLiteral("/a.txt"));
    icons.clear();
    timers.advance(1000ms);
    EXPECT_EQ(pet->launched, (std::vector<std::pair<int, IconDestination>>{{pet->lifted[0].flight, IconDestination::away()}}));

    const std::pair<std::size_t, double> gaps[] = {{0, 0.2}, {1, 0.2}, {16, 0.2}, {31, 0.1}, {60, 3.0 / 59}};
    for (const auto& [flying, gap] : gaps) {
        EXPECT_DOUBLE_EQ(ToolRouter::gap(flying), gap) << flying;
    }
}

// The executor on a thread of its own, as in the program: a later desktop
// icon is lifted through the GUI thread while its move waits, and not at all
// once the GUI thread kept it waiting too long.
TEST_F(ToolRouterBatchTest, LaterDesktopIconsAreLiftedThroughTheGuiThreadOrNotAtAll)
{
    SerialQueue worker(QStringLiteral("app.vantel.pet.test-executor"), "test-executor");
    executorPost = [&worker](std::function<void()> work) { worker.post(std::move(work)); };
    icons = {{QStringLiteral("a.txt"), {100, 100, 64, 64}}, {QStringLiteral("b.txt"), {200, 100, 64, 64}},
        {QStringLiteral("c.txt"), {300, 100, 64, 64}}, {QStringLiteral("d.txt"), {400, 100, 64, 64}}};
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        write(desktopFolder + QLatin1Char('/') + QLatin1String(name));
    }
    const auto start = [&](const char* first, const char* second) {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        const JSONObject moves = batch({{QStringLiteral("~/Desktop/") + QLatin1String(first), QStringLiteral("~/Documents/New/")},
            {QStringLiteral("~/Desktop/") + QLatin1String(second), QStringLiteral("~/Documents/New/")}});
        worker.post([this, moves, answered] {
            router->run(ToolInvocation{ToolCall{QStringLiteral("c"), QStringLiteral("move_files"), moves, {}, task}, {}, {}, true},
                std::make_shared<CancelToken>(), [answered](ToolReply reply) {
                    EXPECT_EQ(reply.code, ToolOutcome::ok) << reply.output.toStdString();
                    *answered = true;
                });
        });
        return answered;
    };

    const auto both = start("a.txt", "b.txt");
    while (!*both) {
        drain();
        std::this_thread::yield();
    }
    ASSERT_EQ(pet->lifted.size(), 2u);
    EXPECT_EQ(pet->lifted[1].file, desktopFolder + QStringLiteral("/b.txt"));
    EXPECT_EQ(pet->lifted[1].at, QRectF(200, 100, 64, 64));

    // The GUI thread stops answering after the lead's lift.
    const auto late = start("c.txt", "d.txt");
    while (pet->lifted.size() < 3) {
        if (!runOne()) {
            std::this_thread::yield();
        }
    }
    while (!*late) {
        std::this_thread::yield();
    }
    drain();
    EXPECT_EQ(pet->lifted.size(), 3u) << "a lift the move stopped waiting for never happens";
    EXPECT_FALSE(exists(desktopFolder + QStringLiteral("/d.txt")));
}

// A folder swapped for a link into the autostart folder after the card: a
// move, and each move of a batch, is judged on the real paths it takes as
// it runs and refused as the policy names the place; nothing lands there.
TEST_F(ToolRouterTest, MovesAreJudgedOnTheirRealPathsAsTheyRun)
{
    write(at(QStringLiteral("Downloads/a.desktop")));
    write(at(QStringLiteral("Downloads/b.desktop")));
    QDir().mkpath(at(QStringLiteral(".config/autostart")));
    link(at(QStringLiteral(".config/autostart")), at(QStringLiteral("stuff")));
    const PolicyDecision approved{RiskTier::t1, true, false, false, std::nullopt};
    const auto run = [&](const QString& tool, const JSONObject& arguments) {
        auto replies = std::make_shared<std::vector<ToolReply>>();
        router->run(ToolInvocation{ToolCall{QStringLiteral("c1"), tool, arguments, QStringLiteral("t1"), task},
                        std::nullopt, std::nullopt, false, std::nullopt, approved},
            std::make_shared<CancelToken>(), [replies](ToolReply reply) { replies->push_back(std::move(reply)); });
        drain();
        return replies->size() == 1 ? replies->front() : ToolReply::failed(QStringLiteral("not answered once"));
    };
    const QString autostart = QStringLiteral("This changes ~/.config/autostart/a.desktop. What is put there runs by "
                                             "itself: at login, in a new shell or from the app menu.");
    const ToolReply moved = run(QStringLiteral("move_file"),
        args({{u"from", QStringLiteral("~/Downloads/a.desktop")}, {u"to", QStringLiteral("~/stuff/a.desktop")}}));
    EXPECT_EQ(moved.code, ToolOutcome::blocked) << moved.output.toStdString();
    EXPECT_TRUE(moved.output.startsWith(autostart)) << moved.output.toStdString();
    JSONObject batch;
    batch[QStringLiteral("moves")] = JSONArray{JSONValue(
        args({{u"from", QStringLiteral("~/Downloads/a.desktop")}, {u"to", QStringLiteral("~/stuff/a.desktop")}}))};
    const ToolReply batched = run(QStringLiteral("move_files"), batch);
    EXPECT_TRUE(batched.output.contains(autostart)) << batched.output.toStdString();
    EXPECT_FALSE(exists(at(QStringLiteral(".config/autostart/a.desktop"))));
    EXPECT_TRUE(exists(at(QStringLiteral("Downloads/a.desktop"))));
}

} // namespace
} // namespace nemi::test
