// The Create tab's rules: its step, live job and stepper, how far the poses
// are, and its words.

#include "core/cats/CreateCopy.h"
#include "core/cats/CreateStep.h"
#include "core/cats/PoseReadiness.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nemi {
namespace {

CatJob jobAt(const char* stage, std::vector<const char*> stillStates = {})
{
    CatJob made;
    made.id = QStringLiteral("j1");
    made.stage = QString::fromUtf8(stage);
    int index = 0;
    for (const char* state : stillStates) {
        made.stills.push_back({QStringLiteral("pose%1").arg(index++), QString::fromUtf8(state), std::nullopt, std::nullopt});
    }
    return made;
}

TEST(CreateFlow, TheStepLiveJobAndStepperFollowTheJobTheFinishedCatTheAccountAndTheCatalog)
{
    struct Case {
        const char* what;
        std::optional<CatJob> job;
        bool finished;
        bool signedIn;
        bool creationOpen;
        CreateStep step;
        bool live;
        bool stepper;
    };
    const Case cases[] = {
        {"finished cat, failed job", jobAt("failed"), true, true, true, CreateStep::watch, false, true},
        {"finished cat, signed out", std::nullopt, true, false, false, CreateStep::watch, false, true},
        {"signed in, no job", std::nullopt, false, true, true, CreateStep::describe, false, true},
        {"signed in, no job, making closed", std::nullopt, false, true, false, CreateStep::describe, false, false},
        {"created", jobAt("created"), false, true, true, CreateStep::poses, true, true},
        {"stills", jobAt("stills"), false, true, true, CreateStep::poses, true, true},
        {"review", jobAt("review"), false, true, true, CreateStep::poses, true, true},
        {"clips", jobAt("clips"), false, true, true, CreateStep::watch, true, true},
        {"finishing", jobAt("finishing"), false, true, true, CreateStep::watch, true, true},
        {"ready, cat not installed yet", jobAt("ready"), false, true, true, CreateStep::watch, true, true},
        {"ready, finished after", jobAt("ready"), true, true, true, CreateStep::watch, true, true},
        {"a stage word nobody listed", jobAt("polishing"), false, true, true, CreateStep::watch, true, true},
        {"stage words are exact", jobAt("Review"), false, true, true, CreateStep::watch, true, true},
        {"failed", jobAt("failed"), false, true, true, CreateStep::describe, false, true},
        {"cancelled, making closed", jobAt("cancelled"), false, true, false, CreateStep::describe, false, false},
        {"making closed with a live job", jobAt("clips"), false, true, false, CreateStep::watch, true, true},
        {"signed out with a job", jobAt("review"), false, false, true, CreateStep::poses, false, false},
    };
    for (const Case& c : cases) {
        const CreateFlow::Inputs in{c.job, c.finished, c.signedIn, c.creationOpen};
        EXPECT_EQ(CreateFlow::step(in), c.step) << c.what;
        EXPECT_EQ(CreateFlow::liveJob(in) != nullptr, c.live) << c.what;
        if (c.live) {
            EXPECT_EQ(CreateFlow::liveJob(in), &*c.job) << c.what;
        }
        EXPECT_EQ(CreateFlow::showsStepper(in), c.stepper) << c.what;
    }
}

TEST(CreateFlow, TheContentUnderTheStepperIsTheFirstOfFinishedLiveJobComingSoonDescribeAndSignIn)
{
    using C = CreateFlow::Content;
    struct Case {
        const char* what;
        std::optional<CatJob> job;
        bool finished;
        bool signedIn;
        bool creationOpen;
        C content;
    };
    const Case cases[] = {
        {"finished wins over a failed job", jobAt("failed"), true, true, true, C::finished},
        {"finished, signed out and closed", std::nullopt, true, false, false, C::finished},
        {"created", jobAt("created"), false, true, true, C::poses},
        {"review", jobAt("review"), false, true, true, C::poses},
        {"clips", jobAt("clips"), false, true, true, C::clips},
        {"an unknown stage word is watched", jobAt("polishing"), false, true, true, C::clips},
        {"a live job while making is closed", jobAt("stills"), false, true, false, C::poses},
        {"closed, no live job", jobAt("failed"), false, true, false, C::comingSoon},
        {"closed comes before signing in", std::nullopt, false, false, false, C::comingSoon},
        {"signed in, no job", std::nullopt, false, true, true, C::describe},
        {"a cancelled job is described afresh", jobAt("cancelled"), false, true, true, C::describe},
        {"signed out, the job is not live", jobAt("review"), false, false, true, C::signIn},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateFlow::content({c.job, c.finished, c.signedIn, c.creationOpen}), c.content) << c.what;
    }
}

TEST(CreateFlow, PillsAreDoneBeforeTheCurrentStepAndAllDoneOnceFinishedWhileTheLabelFollowsTheStep)
{
    using P = CreateFlow::PillState;
    EXPECT_EQ(CreateFlow::pillState(CreateStep::describe, CreateStep::poses, false), P::done);
    EXPECT_EQ(CreateFlow::pillState(CreateStep::poses, CreateStep::poses, false), P::current);
    EXPECT_EQ(CreateFlow::pillState(CreateStep::watch, CreateStep::poses, false), P::upcoming);
    EXPECT_EQ(CreateFlow::pillState(CreateStep::watch, CreateStep::watch, true), P::done);
    EXPECT_EQ(CreateFlow::pillState(CreateStep::describe, CreateStep::describe, true), P::done);
    EXPECT_EQ(CreateFlow::stepperLabel(CreateStep::poses), QStringLiteral("Step 2 of 3: Pick poses"));
    EXPECT_EQ(CreateFlow::stepperLabel(CreateStep::watch), QStringLiteral("Step 3 of 3: Watch it come alive"));
}

TEST(CreateFlow, StepsAreOrderedTitledAndMadeOnlyFromTheirThreeNumbers)
{
    EXPECT_LT(CreateStep::describe, CreateStep::poses);
    EXPECT_LT(CreateStep::poses, CreateStep::watch);
    EXPECT_EQ(title(CreateStep::describe), QStringLiteral("Describe"));
    EXPECT_EQ(title(CreateStep::poses), QStringLiteral("Pick poses"));
    EXPECT_EQ(title(CreateStep::watch), QStringLiteral("Watch it come alive"));
    EXPECT_EQ(createStepFromRaw(2), CreateStep::watch);
    EXPECT_EQ(createStepFromRaw(0), CreateStep::describe);
    EXPECT_EQ(createStepFromRaw(3), std::nullopt);
    EXPECT_EQ(createStepFromRaw(-1), std::nullopt);
}

TEST(PoseReadiness, DrawingWinsThenAFailureThenTheReviewStageWithEveryStillDone)
{
    const struct {
        const char* what;
        CatJob job;
        PoseReadiness readiness;
    } cases[] = {
        {"one still still drawing beside a failure", jobAt("review", {"done", "failed", "running"}), PoseReadiness::waiting},
        {"one pending", jobAt("review", {"pending", "done"}), PoseReadiness::waiting},
        {"settled with a failure", jobAt("stills", {"done", "failed"}), PoseReadiness::needsRedraw},
        {"all done but still drawing stage", jobAt("stills", {"done", "done"}), PoseReadiness::waiting},
        {"all done in review", jobAt("review", {"done", "done"}), PoseReadiness::ready},
        {"no stills in review", jobAt("review"), PoseReadiness::ready},
        {"a state nobody listed in review", jobAt("review", {"done", "queued"}), PoseReadiness::waiting},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(poseReadiness(c.job), c.readiness) << c.what;
    }
}

TEST(CreateCopy, ClipNamesComeFromTheTableForTheWholeNameElseFromTheNameInWords)
{
    const struct {
        const char* clip;
        const char* name;
    } cases[] = {
        {"idle-sit-look", "Looks around"},
        {"loop-walk", "Walks"},
        {"tr-sit-to-lie", "Sit to lie"},
        {"loop-trot", "Trot"},
        {"idle-lie_yawn", "Lie yawn"},
        {"act-stand-hit-mid", "Act stand hit mid"},
        // The table is asked before the prefixes go.
        {"idle-loop-walk", "Walk"},
        {"tr-", ""},
        {"", ""},
        {"idle- sit\t", "Sit"},
        {"tr-walk-\n", "Walk \n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateCopy::clipName(QString::fromUtf8(c.clip)), QString::fromUtf8(c.name)) << c.clip;
    }
    EXPECT_EQ(CreateCopy::poses().at(QStringLiteral("sleep")), QStringLiteral("Naps"));
    EXPECT_EQ(CreateCopy::poses().size(), 12u);
}

TEST(CreateCopy, TheWatchTitleSaysDownloadingFirstThenTheStage)
{
    const QString mochi = QStringLiteral("Mochi");
    EXPECT_EQ(CreateCopy::watchTitle(mochi, QStringLiteral("finishing"), true), QStringLiteral("Bringing Mochi home"));
    EXPECT_EQ(CreateCopy::watchTitle(mochi, QStringLiteral("finishing"), false), QStringLiteral("Adding the finishing touches"));
    EXPECT_EQ(CreateCopy::watchTitle(mochi, QStringLiteral("ready"), false), QStringLiteral("Almost there"));
    EXPECT_EQ(CreateCopy::watchTitle(mochi, QStringLiteral("clips"), false), QStringLiteral("Making Mochi"));
}

TEST(CreateCopy, NetworkFailuresAreSearchedFirstThenTechnicalOnesAndTheServicesSentencesStay)
{
    const QString network = CreateCopy::networkSentence();
    const QString technical = CreateCopy::technicalSentence();
    const struct {
        const char* failure;
        QString shown;
    } cases[] = {
        {"The Internet connection appears to be offline.", network},
        {"The request timed out while reading JSON.", network},
        {"Could not connect to the server.", network},
        {"The data couldn\u2019t be read because it isn\u2019t in the correct format.", technical},
        {"The operation couldn't be completed.", technical},
        {"Error Domain=NSCocoaErrorDomain Code=4864", technical},
        {"keyNotFound decoding job", technical},
        {"That name is taken.", QStringLiteral("That name is taken.")},
        {"", QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateCopy::friendlyError(QString::fromUtf8(c.failure)), c.shown) << c.failure;
    }
}

TEST(CreateCopy, TheSignInPromptEndsWithMakingCatsOnlyWhileThatIsOpen)
{
    EXPECT_EQ(CreateCopy::signInToChat(QStringLiteral("Mochi"), true),
        QStringLiteral("Sign in to chat with Mochi and make new cats."));
    EXPECT_EQ(CreateCopy::signInToChat(QStringLiteral("Mochi"), false), QStringLiteral("Sign in to chat with Mochi."));
}

} // namespace
} // namespace nemi
