// The Create tab's watch step over the model's recording neighbours: the
// studio, the toast centre and a notifier whose answer the test gives.

#include "ui/account/StatusNoticePill.h"
#include "ui/cats/CatReadyNotifier.h"
#include "ui/cats/create/ClipsView.h"
#include "ui/cats/create/DawnProgress.h"
#include "ui/cats/create/YarnBall.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/livecat/FinishedViewModel.h"
#include "support/livecat/LiveCatHarness.h"
#include "support/platform/RecordingNotifier.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

CatJob watched(const char* stage, std::vector<std::pair<const char*, const char*>> clips = {})
{
    CatJob job;
    job.id = QStringLiteral("j1");
    job.name = QStringLiteral("Biscuit");
    job.stage = QString::fromUtf8(stage);
    for (const auto& [name, state] : clips) {
        job.clips.push_back({QString::fromUtf8(name), QString::fromUtf8(state), {}, {}, {}});
    }
    return job;
}

class ClipsViewTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    std::unique_ptr<ClipsView> view(const CatJob& job)
    {
        auto made = std::make_unique<ClipsView>(design.context, harness.model, ready, job);
        made->resize(760, 720);
        made->show();
        return made;
    }

    static void click(NemiPillButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.hitRect().center());
    }

    QString spokenProgress(ClipsView& clips) const
    {
        return QAccessible::queryAccessibleInterface(&clips.progress())->text(QAccessible::Value);
    }

    test::LiveCatHarness live;
    test::TestDesign design;
    test::FinishedViewModel harness{*live.store, design.timers};
    test::RecordingNotifier notifier;
    CatReadyNotifier ready{notifier, [] { return true; }};
};

TEST_F(ClipsViewTest, TheLineCountsTheClipsListAndEachDeadOrFailedClipHasAPillThatRetriesIt)
{
    CatJob job = watched("clips", {{"idle-sit", "done"}, {"idle-sit-lick", "dead"}, {"loop-walk", "running"}, {"jump-air", "done"},
                                      {"tr-sit-to-lie", "failed"}, {"loop-run", "done"}, {"jump-land", "queued"}, {"idle-sit-yes", "pending"}});
    job.progress = {.stills = 12, .stillsTotal = 12, .clips = 3, .clipsTotal = 40};
    auto clips = view(job);
    EXPECT_EQ(clips->progressLine().text(), QStringLiteral("3 of 8 done")) << "the list, not the service's total";
    EXPECT_EQ(clips->title().text(), QStringLiteral("Making Biscuit"));
    EXPECT_EQ(clips->mark().expression(), NemiExpression::working);
    EXPECT_EQ(spokenProgress(*clips), QStringLiteral("28 percent")) << "15 of 52";

    ASSERT_EQ(clips->failedPills().size(), 2U);
    EXPECT_EQ(clips->failedPills()[0]->text(), QStringLiteral("Licks a paw didn't work."));
    EXPECT_EQ(clips->failedPills()[1]->text(), QStringLiteral("Sit to lie didn't work."));
    EXPECT_EQ(clips->failedPills()[0]->dismissButton(), nullptr);
    ASSERT_NE(clips->failedPills()[0]->actionButton(), nullptr);
    EXPECT_EQ(clips->failedPills()[0]->actionButton()->text(), QStringLiteral("Try again"));
    click(*clips->failedPills()[0]->actionButton());
    EXPECT_EQ(harness.studio.retries, std::vector<QString>{QStringLiteral("idle-sit-lick")});

    job.clips[1].state = QStringLiteral("done");
    job.clips[4].state = QStringLiteral("done");
    clips->setJob(job);
    EXPECT_TRUE(clips->failedPills().empty());
    EXPECT_EQ(clips->progressLine().text(), QStringLiteral("5 of 8 done"));
}

TEST_F(ClipsViewTest, WhileTheCatDownloadsTheBarShowsItsShareAndTheMarkIsDelighted)
{
    auto clips = view(watched("clips"));
    EXPECT_EQ(clips->progressLine().text(), QStringLiteral("0 of 0 done"));
    EXPECT_EQ(spokenProgress(*clips), QStringLiteral("0 percent")) << "totals of 0 divide by 1";

    harness.studio.setDownloading(0.4);
    EXPECT_EQ(clips->progressLine().text(), QStringLiteral("Almost home."));
    EXPECT_EQ(clips->title().text(), QStringLiteral("Bringing Biscuit home"));
    EXPECT_EQ(clips->mark().expression(), NemiExpression::delighted);
    EXPECT_EQ(spokenProgress(*clips), QStringLiteral("40 percent"));

    const std::pair<double, const char*> readings[] = {
        {0.999, "99 percent"},
        {1.7, "100 percent"},
        {-0.2, "0 percent"},
        {std::numeric_limits<double>::quiet_NaN(), "0 percent"},
        {std::numeric_limits<double>::infinity(), "100 percent"},
    };
    for (const auto& [share, reading] : readings) {
        harness.studio.setDownloading(share);
        EXPECT_EQ(spokenProgress(*clips), QString::fromUtf8(reading)) << share;
    }
    harness.studio.setDownloading(std::numeric_limits<double>::quiet_NaN());
    design.timers.advance(std::chrono::seconds(2));
    EXPECT_DOUBLE_EQ(clips->progress().fillWidth(), 14) << "not a number draws the empty bar";
}

TEST_F(ClipsViewTest, EveryRefusedPressOfNotifyMeShowsTheToastAndArmedShowsTheChip)
{
    notifier.grants = false;
    auto clips = view(watched("clips"));
    EXPECT_TRUE(clips->notifyButton().isVisible());
    EXPECT_FALSE(clips->notifyChip().isVisible());
    click(clips->notifyButton());
    EXPECT_EQ(harness.shown(), QStringLiteral("Notifications are off for Nemi."));
    ASSERT_TRUE(harness.center.current());
    // The desktop has no page of notification settings to offer.
    EXPECT_FALSE(harness.center.current()->actionTitle);
    EXPECT_FALSE(harness.center.current()->action);
    EXPECT_EQ(harness.center.current()->tone, NemiTone::warning);
    const QUuid first = harness.center.current()->id;
    click(clips->notifyButton());
    EXPECT_EQ(harness.shown(), QStringLiteral("Notifications are off for Nemi.")) << "a second press, a second toast";
    EXPECT_NE(harness.center.current()->id, first);
    EXPECT_TRUE(clips->notifyButton().isVisible());

    notifier.grants = true;
    click(clips->notifyButton());
    EXPECT_TRUE(clips->notifyChip().isVisible());
    EXPECT_FALSE(clips->notifyButton().isVisible());
    EXPECT_EQ(clips->notifyChip().title(), QStringLiteral("We'll tell you when it's ready"));
}

TEST_F(ClipsViewTest, MakeAnotherOnlyWhenReadyOtherwiseCancelAsksAndStopDisarmsFirst)
{
    auto clips = view(watched("ready"));
    EXPECT_EQ(clips->footerButton().text(), QStringLiteral("Make another"));
    EXPECT_EQ(clips->mark().expression(), NemiExpression::delighted);
    click(clips->footerButton());
    EXPECT_EQ(harness.studio.resets, 1) << "without asking";
    EXPECT_EQ(clips->confirmation(), nullptr);

    ready.arm(harness.studio);
    clips->setJob(watched("finishing"));
    EXPECT_EQ(clips->footerButton().text(), QStringLiteral("Cancel"));
    click(clips->footerButton());
    ASSERT_NE(clips->confirmation(), nullptr);
    EXPECT_EQ(clips->confirmation()->titleText().text(), QStringLiteral("Stop making Biscuit?"));
    EXPECT_TRUE(clips->confirmation()->messageText().isHidden()) << "the question is whole in its title";
    QTest::keyClick(clips->confirmation(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(harness.studio.resets, 1) << "Escape keeps going";

    std::vector<CatReadyNotifier::State> atReset;
    harness.studio.onReset = [&] { atReset.push_back(ready.state()); };
    click(clips->footerButton());
    ASSERT_NE(clips->confirmation(), nullptr);
    ASSERT_EQ(clips->confirmation()->actButton().text(), QStringLiteral("Stop"));
    clips->confirmation()->actButton().click();
    EXPECT_EQ(atReset, std::vector<CatReadyNotifier::State>{CatReadyNotifier::State::idle});
}

TEST_F(ClipsViewTest, TheBusySentenceShowsOnlyWhileTheStudioHasOne)
{
    auto clips = view(watched("clips"));
    EXPECT_FALSE(clips->busyLine().isVisible());
    harness.studio.setBusy(QStringLiteral("Booking the shoot…"));
    EXPECT_TRUE(clips->busyLine().isVisible());
    EXPECT_EQ(clips->busyLine().text(), QStringLiteral("Booking the shoot…"));
    harness.studio.setBusy(std::nullopt);
    EXPECT_FALSE(clips->busyLine().isVisible());
}

} // namespace
} // namespace nemi
