// The Create tab's shell over the model's recording neighbours and a fake
// studio: which view it shows, its stepper and error notice, its watch of
// the job while on screen, the draft it empties for a new job, and the
// confirmation its steps ask with.

#include "ui/cats/create/CreateConfirmation.h"
#include "ui/cats/create/CreateStepper.h"
#include "ui/cats/create/CreateTab.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/create/ClipsView.h"
#include "ui/cats/create/FinishedView.h"
#include "ui/cats/create/PosesView.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/cats/CatReadyNotifier.h"
#include "ui/design/NemiConfirmation.h"
#include "ui/design/NemiEmptyState.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/TransitionEffect.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/livecat/FinishedViewModel.h"
#include "support/livecat/LiveCatHarness.h"
#include "support/platform/FakeFilePicker.h"
#include "support/platform/FakeImageLoader.h"
#include "support/platform/RecordingNotifier.h"

#include <QAccessible>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using TabContent = CreateFlow::Content;
using TabPill = CreateFlow::PillState;

CatJob jobAt(const char* id, const char* stage)
{
    CatJob job;
    job.id = QString::fromUtf8(id);
    job.name = QStringLiteral("Mochi");
    job.stage = QString::fromUtf8(stage);
    return job;
}

Catalog catalog(bool open)
{
    return Catalog{.model = {QStringLiteral("m"), QStringLiteral("M")}, .creation = Catalog::Creation{open}};
}

class CreateTabTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    void signIn()
    {
        harness.tokens.saveToken(QStringLiteral("tok"));
        harness.model.accountChanged();
    }

    std::unique_ptr<CreateTab> tab()
    {
        auto made = std::make_unique<CreateTab>(CreateTab::Parts{
            .design = design.context,
            .model = harness.model,
            .cats = *live.environment,
            .catReady = ready,
            .files = files,
            .previews = previews,
        });
        made->resize(900, 640);
        made->show();
        return made;
    }

    static std::vector<TabPill> pills(const CreateTab& shown)
    {
        std::vector<TabPill> states;
        for (const StepPill* pill : shown.stepper().pills()) {
            states.push_back(pill->state());
        }
        return states;
    }

    test::LiveCatHarness live;
    test::TestDesign design;
    test::FinishedViewModel harness{*live.store, design.timers};
    test::RecordingNotifier notifier;
    CatReadyNotifier ready{notifier, [] { return true; }};
    test::FakeFilePicker files;
    test::FakeImageLoader previews;
    test::FakeCatStudio& studio = harness.studio;
};

TEST_F(CreateTabTest, TheViewAndTheStepperFollowTheJobTheFinishedCatTheCatalogAndTheSignIn)
{
    struct Case {
        const char* what;
        bool signedIn;
        std::optional<Catalog> catalog;
        std::optional<CatJob> job;
        bool finished;
        TabContent content;
        bool stepper;
        std::vector<TabPill> pills;
        const char* spoken;
    };
    const Case cases[] = {
        {"signed out, catalog not loaded", false, std::nullopt, std::nullopt, false, TabContent::signIn, false, {}, ""},
        {"signed out, making closed", false, catalog(false), std::nullopt, false, TabContent::comingSoon, false, {}, ""},
        {"signed in, making closed", true, catalog(false), jobAt("j", "failed"), false, TabContent::comingSoon, false, {},
            ""},
        {"signed in, no job", true, catalog(true), std::nullopt, false, TabContent::describe, true,
            {TabPill::current, TabPill::upcoming, TabPill::upcoming}, "Step 1 of 3: Describe"},
        {"drawing stills", true, std::nullopt, jobAt("j", "stills"), false, TabContent::poses, true,
            {TabPill::done, TabPill::current, TabPill::upcoming}, "Step 2 of 3: Pick poses"},
        {"a live job though making closed", true, catalog(false), jobAt("j", "clips"), false, TabContent::clips, true,
            {TabPill::done, TabPill::done, TabPill::current}, "Step 3 of 3: Watch it come alive"},
        {"an unknown stage word", true, std::nullopt, jobAt("j", "polishing"), false, TabContent::clips, true,
            {TabPill::done, TabPill::done, TabPill::current}, "Step 3 of 3: Watch it come alive"},
        {"the cat installed", true, std::nullopt, jobAt("j", "ready"), true, TabContent::finished, true,
            {TabPill::done, TabPill::done, TabPill::done}, "Step 3 of 3: Watch it come alive"},
    };
    for (const Case& c : cases) {
        test::FinishedViewModel fresh{*live.store, design.timers};
        if (c.signedIn) {
            fresh.tokens.saveToken(QStringLiteral("tok"));
            fresh.model.accountChanged();
        }
        fresh.studio.setCatalog(c.catalog);
        fresh.studio.setJob(c.job);
        if (c.finished) {
            fresh.studio.setFinished(CatProfile{.id = QStringLiteral("stage-cat"), .name = QStringLiteral("Miso")});
        }
        CreateTab shown(CreateTab::Parts{design.context, fresh.model, *live.environment, ready, files, previews});
        shown.resize(900, 640);
        shown.show();
        EXPECT_EQ(shown.content(), c.content) << c.what;
        EXPECT_EQ(shown.stepper().isVisible(), c.stepper) << c.what;
        if (c.stepper) {
            EXPECT_EQ(pills(shown), c.pills) << c.what;
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&shown.stepper());
            EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromUtf8(c.spoken)) << c.what;
            EXPECT_EQ(spoken->childCount(), 0) << c.what << ": one element";
        }
        const bool describes = qobject_cast<DescribeView*>(shown.contentView()) != nullptr;
        EXPECT_EQ(describes, c.content == TabContent::describe) << c.what;
        EXPECT_EQ(qobject_cast<FinishedView*>(shown.contentView()) != nullptr, c.content == TabContent::finished) << c.what;
        EXPECT_EQ(qobject_cast<PosesView*>(shown.contentView()) != nullptr, c.content == TabContent::poses) << c.what;
        EXPECT_EQ(qobject_cast<ClipsView*>(shown.contentView()) != nullptr, c.content == TabContent::clips) << c.what;
        if (c.content == TabContent::comingSoon) {
            auto* soon = qobject_cast<NemiEmptyState*>(shown.contentView());
            ASSERT_NE(soon, nullptr) << c.what;
            EXPECT_EQ(soon->titleText()->text(), QStringLiteral("Coming soon"));
            EXPECT_EQ(soon->actionButton(), nullptr);
        }
    }
}

TEST_F(CreateTabTest, TheSignInInvitationAsksForTheSheetUnlessOnboardingIsOnScreen)
{
    auto shown = tab();
    auto* invitation = qobject_cast<NemiEmptyState*>(shown->contentView());
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->titleText(), nullptr);
    EXPECT_EQ(invitation->messageText()->text(),
        QStringLiteral("Sign in to make new cats. They're made on our servers and follow you to every device."));
    harness.model.setShowsOnboarding(true);
    invitation->actionButton()->click();
    EXPECT_FALSE(harness.model.showsSignIn());
    harness.model.setShowsOnboarding(false);
    invitation->actionButton()->click();
    EXPECT_TRUE(harness.model.showsSignIn());

    // Signing in brings the describe step, and the stepper.
    signIn();
    EXPECT_EQ(shown->content(), TabContent::describe);
    EXPECT_TRUE(shown->stepper().isVisible());
}

TEST_F(CreateTabTest, AFailedJobIsDismissedOnlyWhileAnErrorOnTheWayOffersTryAgainOnce)
{
    signIn();
    studio.setJob(jobAt("j", "failed"));
    studio.setError(QStringLiteral("The request timed out."));
    auto shown = tab();
    EXPECT_EQ(shown->content(), TabContent::describe);
    ASSERT_NE(shown->notice(), nullptr);
    EXPECT_EQ(shown->notice()->text(), QStringLiteral("Can't reach Nemi right now. Try again in a moment?"));
    EXPECT_EQ(shown->notice()->tone(), NemiTone::danger);
    EXPECT_EQ(shown->notice()->actionButton(), nullptr) << "nothing to try again on the describe step";
    shown->notice()->dismissButton()->click();
    EXPECT_FALSE(studio.error());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->notice(), nullptr);

    studio.setJob(jobAt("k", "clips"));
    studio.setError(QStringLiteral("That name is taken."));
    ASSERT_NE(shown->notice(), nullptr);
    EXPECT_EQ(shown->notice()->text(), QStringLiteral("That name is taken.")) << "the service's own sentence";
    ASSERT_NE(shown->notice()->actionButton(), nullptr);
    EXPECT_EQ(shown->notice()->actionButton()->text(), QStringLiteral("Try again"));
    const int refreshes = studio.refreshes;
    shown->notice()->actionButton()->click();
    EXPECT_FALSE(studio.error());
    EXPECT_EQ(shown->notice(), nullptr) << "gone at once";
    EXPECT_EQ(studio.refreshes, refreshes + 1);
    QCoreApplication::processEvents();
}

TEST_F(CreateTabTest, AStepThatTakesOverOnScreenFadesInOnTheMorphSpringOrTheCrossfade)
{
    signIn();
    for (const bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "full motion");
        design.accessibility.reduces = reduces;
        studio.setJob(std::nullopt);
        auto shown = tab();
        ASSERT_EQ(shown->content(), TabContent::describe);
        EXPECT_EQ(shown->contentView()->graphicsEffect(), nullptr) << "the first step is simply there";

        studio.setJob(jobAt(reduces ? "k" : "j", "stills"));
        ASSERT_EQ(shown->content(), TabContent::poses);
        const auto opacity = [&] {
            const auto* effect = dynamic_cast<const TransitionEffect*>(shown->contentView()->graphicsEffect());
            return effect ? effect->opacity() : 1.0;
        };
        const auto scale = [&] {
            const auto* effect = dynamic_cast<const TransitionEffect*>(shown->contentView()->graphicsEffect());
            return effect ? effect->scale() : 1.0;
        };
        EXPECT_EQ(opacity(), 0.0);
        design.timers.advance(std::chrono::milliseconds(48));
        EXPECT_GT(opacity(), 0.0);
        EXPECT_LT(opacity(), 1.0);
        EXPECT_EQ(scale(), 1.0) << "a whole step only fades";
        design.timers.advance(std::chrono::seconds(1));
        EXPECT_EQ(shown->contentView()->graphicsEffect(), nullptr);
        EXPECT_TRUE(shown->contentView()->isVisible());
    }
}

TEST_F(CreateTabTest, TheStudioWatchesOnlyWhileTheTabIsOnScreen)
{
    signIn();
    auto shown = tab();
    EXPECT_EQ(studio.appears, 1);
    EXPECT_TRUE(studio.watching);
    shown->hide();
    EXPECT_EQ(studio.disappears, 1);
    EXPECT_FALSE(studio.watching) << "the poll stops";
    shown->show();
    EXPECT_EQ(studio.appears, 2) << "coming back watches and refreshes again";
    shown.reset();
    EXPECT_EQ(studio.disappears, 2) << "gone while shown";
    EXPECT_FALSE(studio.watching);

    // Never shown, never watched.
    { CreateTab hidden(CreateTab::Parts{design.context, harness.model, *live.environment, ready, files, previews}); }
    EXPECT_EQ(studio.appears, 2);
    EXPECT_EQ(studio.disappears, 2);
}

TEST_F(CreateTabTest, ANewJobIdEmptiesTheDraftOnlyWhileTheTabIsOnScreen)
{
    signIn();
    const CreateDraft typed{QStringLiteral("Mochi"), QStringLiteral("grey"), QByteArray("jpeg")};
    studio.setJob(jobAt("first", "stills"));
    harness.model.createDraft() = typed;
    auto shown = tab();
    EXPECT_EQ(harness.model.createDraft(), typed) << "the job it starts with is no change";

    QWidget* poses = shown->contentView();
    ASSERT_NE(qobject_cast<PosesView*>(poses), nullptr);
    studio.setJob(jobAt("first", "review"));
    EXPECT_EQ(harness.model.createDraft(), typed) << "the same job, further on";
    EXPECT_EQ(shown->contentView(), poses) << "the same step keeps its view";
    EXPECT_EQ(qobject_cast<PosesView*>(poses)->job().stage, QStringLiteral("review")) << "given the newer job";
    studio.setJob(std::nullopt);
    EXPECT_EQ(harness.model.createDraft(), typed) << "no job is no new id";

    shown->hide();
    studio.setJob(jobAt("second", "stills"));
    EXPECT_EQ(harness.model.createDraft(), typed) << "not seen while hidden";

    shown->show();
    studio.setJob(jobAt("third", "stills"));
    EXPECT_EQ(harness.model.createDraft(), CreateDraft{});
    EXPECT_EQ(shown->content(), TabContent::poses);
}

// The question is the design's sheet, as signing out and deleting a cat ask
// theirs: "Keep going" has the keyboard, so Return and Escape keep going,
// and only the destructive pill gives the job up.
TEST_F(CreateTabTest, AConfirmationKeepsGoingOnReturnAndEscapeAndActsOnlyOnItsDestructivePill)
{
    QWidget window;
    window.show();
    const CreateConfirmation::Content content{
        QStringLiteral("Start over?"), QStringLiteral("You'll lose the poses you've drawn."), QStringLiteral("Start over")};
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        int confirmed = 0;
        QPointer<NemiConfirmation> sheet
            = CreateConfirmation::ask(design.context, window, content, [&] { ++confirmed; });
        EXPECT_EQ(sheet->titleText().text(), QStringLiteral("Start over?"));
        EXPECT_EQ(sheet->messageText().text(), QStringLiteral("You'll lose the poses you've drawn."));
        EXPECT_EQ(sheet->actButton().text(), QStringLiteral("Start over"));
        EXPECT_EQ(sheet->keepButton().text(), QStringLiteral("Keep going"));
        EXPECT_TRUE(sheet->isModal());
        QTest::keyClick(sheet, key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 2000)) << "closed and deleted";
        EXPECT_EQ(confirmed, 0) << "keeps going";
    }

    int confirmed = 0;
    QPointer<NemiConfirmation> sheet = CreateConfirmation::ask(design.context, window, content, [&] { ++confirmed; });
    sheet->actButton().click();
    EXPECT_EQ(confirmed, 1);
    // The sheets it closed, deleted later, go before their window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace nemi
