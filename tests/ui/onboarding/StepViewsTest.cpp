// The first-run card's step views offscreen on the design's manual clock: the
// rows as screen readers hear them, the floating mark, the done step's
// celebration and the meet step's live cat over fake decodes.

#include "ui/onboarding/StepViews.h"

#include "ui/design/NemiChip.h"
#include "ui/design/NemiSparkles.h"
#include "ui/design/NemiText.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"
#include "ui/onboarding/Bobbing.h"
#include "ui/onboarding/HowRow.h"
#include "ui/onboarding/PermissionRow.h"
#include "ui/onboarding/StepHeader.h"

#include "core/design/NemiBackdrop.h"
#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/livecat/LiveCatHarness.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class StepViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::designApplication();
    }

    static QString spoken(QWidget& widget)
    {
        return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
    }

    // The texts shown in the view, in the order they were made.
    static QStringList texts(const QWidget& view)
    {
        QStringList out;
        for (const NemiText* text : view.findChildren<NemiText*>()) {
            out.append(text->text());
        }
        return out;
    }

    test::TestDesign design;
};

TEST_F(StepViewsTest, RowsAndTheStopHintAreEachOneSentenceForAScreenReader)
{
    PermissionRow row(design.context, 1, QStringLiteral("See your screen"),
        QStringLiteral("So I can read what's on it when you ask me to."));
    EXPECT_EQ(spoken(row),
        QStringLiteral("Step 1: See your screen. So I can read what's on it when you ask me to. Off for now."));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&row)->childCount(), 0);
    EXPECT_EQ(row.chip().title(), QStringLiteral("Off for now"));

    TalkStep talk(design.context);
    EXPECT_EQ(spoken(talk.stopHint()), QStringLiteral("Control, Alt, Super, period stops everything, any time."));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&talk.stopHint())->childCount(), 0);
    QStringList chips;
    for (const NemiChip* chip : talk.findChildren<NemiChip*>()) {
        chips.append(chip->title());
    }
    EXPECT_EQ(chips, (QStringList{QStringLiteral("Ctrl+Alt+Space"), QStringLiteral("Ctrl+Alt+Super+.")}))
        << "the keys as the tray menu writes them";
    const QList<HowRow*> rows = talk.findChildren<HowRow*>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(spoken(*rows[1]), QStringLiteral("Press the shortcut, Ctrl+Alt+Space, Ask from any app."));
    EXPECT_EQ(spoken(*rows[2]), QStringLiteral("Use the tray cat, Chats, settings and a pause button live in the tray."));
}

TEST_F(StepViewsTest, AWayOfAskingWithoutKeysHasNoChip)
{
    HowRow plain(design.context, QStringLiteral("cursorarrow.click.2"), QStringLiteral("Click your cat"),
        QStringLiteral("Click it and a chat bar pops up."), std::nullopt);
    EXPECT_EQ(plain.keycap(), nullptr);
    EXPECT_TRUE(plain.findChildren<NemiChip*>().isEmpty());
    HowRow keys(design.context, QStringLiteral("keyboard"), QStringLiteral("Press the shortcut"),
        QStringLiteral("Ask from any app."), QStringLiteral("Ctrl+Alt+Space"));
    ASSERT_NE(keys.keycap(), nullptr);
    EXPECT_EQ(keys.keycap()->chipStyle(), NemiChipStyle::keycap());
}

TEST_F(StepViewsTest, ThePermissionsStepAsksForNothingAndNamesNoMacThing)
{
    PermissionsStep step(design.context);
    const QStringList shown = texts(step);
    EXPECT_TRUE(shown.contains(QStringLiteral(
        "Both are off until you say yes. When I first need them I'll ask once. You can switch me off in Settings any time.")))
        << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(step.findChildren<QAbstractButton*>().size() == 2) << "only the two rows' chips, neither a button";
    for (const NemiChip* chip : step.findChildren<NemiChip*>()) {
        EXPECT_FALSE(chip->isButton());
    }
}

TEST_F(StepViewsTest, TheMarkFloatsFiveEitherWayEveryThreePointTwoSeconds)
{
    const struct {
        double t;
        double offset;
    } cases[] = {{0, 0}, {0.8, 5}, {1.6, 0}, {2.4, -5}, {3.2, 0}, {4.0, 5}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Bobbing::offset(c.t), c.offset, 1e-9) << c.t;
    }

    // Seconds since 1 January 2001 read from the wall clock.
    const QDateTime reference = QDateTime::fromMSecsSinceEpoch(NemiBackdrop::referenceEpochMilliseconds, Qt::UTC);
    QDateTime now = reference.addMSecs(800 + 3200 * 1000);
    Bobbing mark(design.context, NemiExpression::delighted, QStringLiteral("Nemi, smiling"), 200, nullptr,
        [&] { return now; });
    mark.resize(mark.sizeHint());
    EXPECT_EQ(mark.sizeHint(), QSize(200, 210)) << "room for the float";
    EXPECT_DOUBLE_EQ(mark.markRect().top(), 10);
    now = reference.addMSecs(3200);
    EXPECT_NEAR(mark.markRect().top(), 5, 1e-9);
}

TEST_F(StepViewsTest, TheMarkRedrawsOnTheDesignsTimersOnlyWhileShownAndMotionIsWelcome)
{
    Bobbing mark(design.context, NemiExpression::delighted, QStringLiteral("Nemi, smiling"), 200);
    EXPECT_FALSE(mark.isFloating());
    mark.show();
    EXPECT_TRUE(mark.isFloating());
    EXPECT_EQ(design.timers.nextDelay(), Bobbing::frameInterval) << "at most 30 a second";
    design.timers.advance(Bobbing::frameInterval);
    EXPECT_TRUE(mark.isFloating()) << "and on";
    mark.hide();
    EXPECT_FALSE(mark.isFloating());
    EXPECT_EQ(design.timers.pending(), 0U);

    design.accessibility.reduces = true;
    HiStep still(design.context);
    still.show();
    EXPECT_FALSE(still.mark().isFloating());
    EXPECT_EQ(design.timers.pending(), 0U) << "no timer at all under reduced motion";
    EXPECT_DOUBLE_EQ(still.mark().markRect().top(), Bobbing::amplitude) << "at rest";
}

TEST_F(StepViewsTest, TheDoneStepCelebratesOnceAMomentAfterItShowsOrAtOnceWhenItLeavesFirst)
{
    {
        DoneStep step(design.context, QStringLiteral("Miso"));
        EXPECT_EQ(step.header().message().text(),
            QStringLiteral("Click Miso on your desktop, or press the shortcut to ask me anything."));
        step.show();
        design.timers.advance(249ms);
        EXPECT_EQ(step.sparkles(), 0);
        design.timers.advance(1ms);
        EXPECT_EQ(step.sparkles(), 1);
        EXPECT_EQ(design.performer.played.size(), 1U);
        step.hide();
        design.timers.advance(1s);
        EXPECT_EQ(step.sparkles(), 1);
    }
    EXPECT_EQ(design.performer.played.size(), 1U) << "leaving after it changes nothing";

    design.timers.advance(2s);
    const std::size_t before = design.performer.played.size();
    int raised = 0;
    {
        DoneStep step(design.context, QStringLiteral("Miso"));
        step.show();
        design.timers.advance(100ms);
        step.leave();
        raised = step.sparkles();
    }
    design.timers.advance(1s);
    EXPECT_EQ(raised, 1) << "left after 0.1 s";
    EXPECT_EQ(design.performer.played.size(), before + 1) << "the haptic once";
}

TEST_F(StepViewsTest, TheMeetStepShowsTheActiveCatAliveOnA320By250Stage)
{
    test::LiveCatHarness live;
    live.store->setActiveID(QStringLiteral("other-cat"));
    MeetCatStep step(design.context, LiveCatStage::factory(design.context, *live.environment), *live.store,
        QStringLiteral("Pip"));
    auto* stage = qobject_cast<LiveCatStage*>(&step.stage());
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->cardRect().size(), QSizeF(320, 250));
    EXPECT_EQ(stage->name(), QStringLiteral("Pip"));
    EXPECT_EQ(stage->cat().stage().catID(), QStringLiteral("other-cat")) << "the store's active cat";
    EXPECT_EQ(step.header().title().text(), QStringLiteral("Meet Pip"));
    EXPECT_TRUE(step.header().title().isHeading());
}

} // namespace
} // namespace nemi
