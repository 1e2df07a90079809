// The observing road over fake seams: what a screenshot says and carries,
// how long it waits for the screen, what a failed capture answers, zooms and
// pointer questions, and a step aimed at a screenshot of an older layout.

#include "computer/ComputerSession.h"

#include "support/computer/FakeSeams.h"
#include "support/platform/LogCapture.h"
#include "support/protocol/JsonText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi {
namespace {

using test::FakeScreen;
using test::object;

DisplayInfo display(std::int64_t id, double x, double y, double width, double height)
{
    return {id, width, height, 1, x, y, id == 1};
}

const ToolReply noScreenshot = ToolReply::refused(ToolOutcome::outOfBounds,
    QStringLiteral("There is no screenshot yet, so coordinates mean nothing. Take a screenshot first."));

class ComputerObservationTest : public ::testing::Test {
protected:
    ComputerObservationTest()
    {
        seams.inspection->displayList = {display(1, 0, 0, 1440, 900)};
        seams.input->pointer = {720, 450};
    }

    ComputerConfig config()
    {
        ComputerConfig made;
        made.needsRestart = [this](Permission permission) { restarts.push_back(permission); };
        // The observing road, not the approvals: a task's lease is taken as given.
        made.startsTasksOnItsOwn = [] { return true; };
        return made;
    }

    ToolReply run(const char* args)
    {
        ToolCall call;
        call.id = QStringLiteral("call");
        call.tool = QStringLiteral("computer");
        call.args = object(args);
        call.task = QStringLiteral("A");
        return session->process(ToolInvocation{call, {}, {}, false}, token);
    }

    TaskState& task()
    {
        ToolCall call;
        call.task = QStringLiteral("A");
        return *session->taskState(call);
    }

    // The full-size pictures asked for, thumbnails and settle frames left out.
    std::vector<CaptureRequest> fullCaptures() const
    {
        std::vector<CaptureRequest> full;
        for (const CaptureRequest& request : seams.screen->requests) {
            if (request.fresh) {
                full.push_back(request);
            }
        }
        return full;
    }

    test::FakeSeams seams;
    std::vector<Permission> restarts;
    std::shared_ptr<ComputerSession> session = std::make_shared<ComputerSession>(seams.deps(), config());
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
};

TEST_F(ComputerObservationTest, AScreenshotOfAStillScreenSaysItsSizeAndThePointerAndBecomesTheTasksFrame)
{
    const ToolReply reply = run(R"({"action":"screenshot"})");

    EXPECT_EQ(reply.code, ToolOutcome::ok);
    EXPECT_EQ(reply.output,
        QStringLiteral("Screenshot of display 1, 1280 by 800 pixels: coordinates use this size. "
                       "The pointer is at (640, 400). Current workspace only."));
    const ScreenMeta meta{1, 1280, 800, 1, 0, 0, 1440, 900, 1};
    EXPECT_EQ(reply.screen, meta);
    EXPECT_EQ(reply.cursor, (PixelPoint{640, 400}));
    EXPECT_EQ(reply.settled, true);
    EXPECT_EQ(reply.changed, false);
    ASSERT_TRUE(reply.image);
    const QImage sent = QImage::fromData(QByteArray::fromBase64(reply.image->toLatin1()), "JPEG");
    EXPECT_EQ(sent.size(), QSize(1280, 800));
    EXPECT_EQ(task().frame(), meta);

    // A still screen counts as settled on the fourth frame, 0.04 s apart:
    // the baseline, four settle frames, then the picture, freshly filtered.
    EXPECT_DOUBLE_EQ(seams.clock->now(), 0.16);
    ASSERT_EQ(seams.screen->requests.size(), 6u);
    EXPECT_EQ(fullCaptures(), (std::vector{CaptureRequest{1, 1280, 800, std::nullopt, true}}));
    EXPECT_EQ(seams.screen->requests.front(), (CaptureRequest{1, 64, 40, std::nullopt, false}));

    seams.runMain();
    ASSERT_FALSE(seams.hud->shown.empty());
    EXPECT_EQ(seams.hud->shown.back().title, QStringLiteral("Watching the screen"));
    EXPECT_EQ(seams.hud->shown.back().phase, AgentHUDState::Phase::acting);
}

TEST_F(ComputerObservationTest, NamesTheOtherDisplaysAndAPointerOnNoneOfTheShotsOwn)
{
    seams.inspection->displayList = {display(1, 0, 0, 1440, 900), display(2, -1080.6, -400, 1080, 1920.9)};
    seams.input->pointer = {-500, 100};

    const ToolReply shot = run(R"({"action":"screenshot","display":1})");
    EXPECT_EQ(shot.output,
        QStringLiteral("Screenshot of display 1, 1280 by 800 pixels: coordinates use this size. "
                       "The pointer is on another display. Current workspace only. "
                       "Other displays: display 2 is 1080 by 1920 points at (-1080, -400)."));
    EXPECT_FALSE(shot.cursor);

    const ToolReply unknown = run(R"({"action":"screenshot","display":7})");
    EXPECT_EQ(unknown,
        ToolReply::refused(ToolOutcome::outOfBounds,
            QStringLiteral("There is no display 7. Other displays: display 1 is 1440 by 900 points at (0, 0); "
                           "display 2 is 1080 by 1920 points at (-1080, -400).")));

    // The pointer question answers in the last screenshot's pixels, or says
    // it is elsewhere.
    EXPECT_EQ(run(R"({"action":"cursor_position"})"),
        ToolReply::ok(QStringLiteral("The pointer is not on the screen the last screenshot showed.")));
    seams.input->pointer = {144, 90};
    ToolReply at = ToolReply::ok(QStringLiteral("The pointer is at (128, 80)."));
    at.cursor = PixelPoint{128, 80};
    EXPECT_EQ(run(R"({"action":"cursor_position"})"), at);
}

TEST_F(ComputerObservationTest, WaitsForTheScreenAsFarAsItsFramesAllow)
{
    const auto still = [](const CaptureRequest& request, std::size_t) -> std::expected<QImage, CaptureFailure> {
        return FakeScreen::filled(request, Qt::white);
    };
    const struct Case {
        const char* what;
        FakeScreen::Answer answer;
        std::optional<bool> settled;
        std::optional<bool> changed;
        double waited;
    } cases[] = {
        {"no thumbnail: a short pause and no flags",
            [&](const CaptureRequest& request, std::size_t index) -> std::expected<QImage, CaptureFailure> {
                if (index == 0) {
                    return std::unexpected(CaptureFailure::of(CaptureFailure::Kind::timedOut));
                }
                return still(request, index);
            },
            std::nullopt, std::nullopt, 0.15},
        {"a screen that keeps changing: timed out, changed",
            [](const CaptureRequest& request, std::size_t index) -> std::expected<QImage, CaptureFailure> {
                return FakeScreen::filled(request, index % 2 == 0 ? Qt::white : Qt::black);
            },
            false, true, 1.2},
        {"three failed frames end the wait without flags",
            [&](const CaptureRequest& request, std::size_t index) -> std::expected<QImage, CaptureFailure> {
                if (index >= 1 && index <= 3) {
                    return std::unexpected(CaptureFailure::failedWith(QStringLiteral("busy")));
                }
                return still(request, index);
            },
            std::nullopt, std::nullopt, 0.12},
    };
    for (const Case& c : cases) {
        test::FakeSeams fresh;
        fresh.inspection->displayList = {display(1, 0, 0, 1440, 900)};
        fresh.screen->answer = c.answer;
        ComputerSession watched(fresh.deps(), config());
        ToolCall call;
        call.tool = QStringLiteral("computer");
        call.args = object(R"({"action":"screenshot"})");
        const ToolReply reply = watched.process(ToolInvocation{call, {}, {}, false}, token);

        EXPECT_EQ(reply.code, ToolOutcome::ok) << c.what;
        EXPECT_EQ(reply.settled, c.settled) << c.what;
        EXPECT_EQ(reply.changed, c.changed) << c.what;
        EXPECT_NEAR(fresh.clock->now(), c.waited, 0.041) << c.what;
        EXPECT_TRUE(fresh.screen->requests.back().fresh) << c.what << ": the picture still follows";
    }
}

TEST_F(ComputerObservationTest, AStopWhileTheScreenSettlesCapturesNothing)
{
    seams.clock->onTime = [this](double) { token->cancel(); };
    EXPECT_EQ(run(R"({"action":"screenshot"})"), ToolReply::cancelled());
    EXPECT_TRUE(fullCaptures().empty());
    EXPECT_FALSE(task().frame());
}

TEST_F(ComputerObservationTest, AFailedCaptureIsAnsweredByItsKindAndNeverPassesItsTextOn)
{
    // The model is told what to do next; the log says what failed, once,
    // the capture's own words included. A display that went is no failure.
    const struct {
        CaptureFailure failure;
        ToolReply reply;
        std::vector<QString> logged;
    } cases[] = {
        {CaptureFailure::of(CaptureFailure::Kind::timedOut),
            ToolReply::refused(
                ToolOutcome::timeout, QStringLiteral("The screen did not answer in time. Take a new screenshot.")),
            {QStringLiteral("Nemi can't take a picture of the screen: the X server did not answer in time")}},
        {CaptureFailure::of(CaptureFailure::Kind::noDisplay),
            ToolReply::refused(
                ToolOutcome::screenChanged, QStringLiteral("That display is gone. Take a new screenshot.")),
            {}},
        {CaptureFailure::of(CaptureFailure::Kind::permission),
            ToolReply::refused(ToolOutcome::needsPermission,
                QStringLiteral("Screen Recording was just allowed, but it applies only after Nemi restarts.")),
            {QStringLiteral("Nemi can't take a picture of the screen: it may not read the display")}},
        {CaptureFailure::failedWith(QStringLiteral("XGetImage: BadMatch")),
            ToolReply::failed(QStringLiteral("The screen could not be captured.")),
            {QStringLiteral("Nemi can't take a picture of the screen: XGetImage: BadMatch")}},
    };
    for (const auto& c : cases) {
        seams.screen->failure = c.failure;
        const test::LogCapture log;
        EXPECT_EQ(run(R"({"action":"screenshot"})"), c.reply) << c.reply.output.toStdString();
        EXPECT_EQ(log.lines("nemi.computer"), c.logged) << c.reply.output.toStdString();
    }
    EXPECT_EQ(restarts, std::vector{Permission::screenRecording}) << "only the permission marks a restart";
    EXPECT_FALSE(task().frame());
}

TEST_F(ComputerObservationTest, AZoomShowsTheRegionButKeepsTheFullScreenshotsCoordinates)
{
    EXPECT_EQ(run(R"({"action":"zoom","region":[0,0,640,400]})"), noScreenshot);
    ASSERT_EQ(run(R"({"action":"screenshot"})").code, ToolOutcome::ok);
    const std::optional<ScreenMeta> frame = task().frame();
    seams.screen->requests.clear();

    const ToolReply zoomed = run(R"({"action":"zoom","region":[0,0,640,400]})");
    EXPECT_EQ(zoomed.code, ToolOutcome::ok);
    EXPECT_EQ(zoomed.screen, frame);
    EXPECT_EQ(zoomed.cursor, (PixelPoint{640, 400}));
    EXPECT_FALSE(zoomed.settled);
    ASSERT_EQ(seams.screen->requests.size(), 1u);
    const CaptureRequest asked = seams.screen->requests.front();
    EXPECT_EQ(asked.crop, (GlobalRect{0, 0, 720, 450}));
    EXPECT_TRUE(asked.fresh);
    EXPECT_EQ(zoomed.output,
        QStringLiteral("Zoomed on (0, 0) to (640, 400), shown %1 by %2 pixels. "
                       "Coordinates for actions stay in the full 1280 by 800 screenshot.")
            .arg(asked.width)
            .arg(asked.height));
    EXPECT_EQ(task().frame(), frame) << "a zoom is no new frame";
}

TEST_F(ComputerObservationTest, AStepAimedAtAnOlderLayoutGetsAFreshScreenshotAndTheNextOneMaps)
{
    ASSERT_EQ(run(R"({"action":"screenshot"})").code, ToolOutcome::ok);
    task().takeover.expected = GlobalPoint{10, 10};
    // The resolution changes under the screenshot.
    seams.inspection->displayList = {display(1, 0, 0, 1280, 800)};
    seams.screen->requests.clear();

    const ComputerAction click = *ComputerAction::parse(object(R"({"action":"left_click","coordinate":[640,400]})"));
    const ScreenObserver::Layout now = session->observer().currentLayout();
    const auto stale = session->observer().mapping(click, task(), now);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().code, ToolOutcome::screenChanged);
    EXPECT_EQ(stale.error().output,
        QStringLiteral("The screen changed: the screen changed since the last screenshot (display setup, resolution "
                       "or workspace). Nothing was done. Here is the screen now: use these coordinates. "));
    EXPECT_TRUE(stale.error().image);
    EXPECT_FALSE(stale.error().settled) << "the screen is not left to settle";
    EXPECT_EQ(fullCaptures().size(), seams.screen->requests.size());
    const ScreenMeta fresh{1, 1280, 800, 1, 0, 0, 1280, 800, now.epoch};
    EXPECT_EQ(stale.error().screen, fresh);
    EXPECT_EQ(task().frame(), fresh);
    EXPECT_FALSE(task().takeover.expected);

    const auto mapped = session->observer().mapping(click, task(), session->observer().currentLayout());
    ASSERT_TRUE(mapped);
    ASSERT_TRUE(*mapped);
    ASSERT_EQ((*mapped)->points.size(), 1u);
    EXPECT_EQ((*mapped)->points[0].pixel, (PixelPoint{640, 400}));

    // A zoom right after a display goes is not captured either.
    seams.inspection->displayList = {display(2, 0, 0, 1920, 1080)};
    seams.screen->requests.clear();
    const ToolReply zoom = run(R"({"action":"zoom","region":[0,0,100,100]})");
    EXPECT_EQ(zoom.code, ToolOutcome::screenChanged);
    EXPECT_TRUE(zoom.output.contains(QStringLiteral("Nothing was done.")));
    EXPECT_EQ(zoom.screen->display, 2) << "the preferred display once the shot's is gone";
    EXPECT_TRUE(std::ranges::none_of(seams.screen->requests, [](const CaptureRequest& r) { return r.crop.has_value(); }));

    seams.inspection->displayList.clear();
    task().setFrame(ScreenMeta{1, 1280, 800, 1, 0, 0, 1280, 800, 0});
    EXPECT_EQ(session->observer().mapping(click, task(), session->observer().currentLayout()).error(),
        ToolReply::failed(QStringLiteral("No display is attached.")));
}

TEST_F(ComputerObservationTest, ReadsTheScreensTextForTaintOnceTheTaskHasALease)
{
    // A screenshot is taken only once its lease question is answered, and
    // the lease records what it shows.
    seams.recognizer->lines = {{QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----"), Rect{0, 0, 1, 0.1}},
        {QStringLiteral("b3BlbnNzaC1rZXktdjEAAAAA"), Rect{0, 0.1, 1, 0.1}}};
    ASSERT_EQ(run(R"({"action":"screenshot"})").code, ToolOutcome::ok);
    EXPECT_EQ(seams.recognizer->asked.size(), 1u);
    ASSERT_TRUE(task().lease());
    EXPECT_EQ(task().lease()->taint().sources(), std::vector{TaintSource::secretOnScreen()});
}

} // namespace
} // namespace nemi
