// The poses and watch steps' rules: what a pose tile shows and says, why
// "Bring it to life" waits, the checkerboard, the watch step's counts and
// headline values, the dawn bar's reading of any number and the yarn
// ball's motion.

#include "core/cats/ClipsWatch.h"
#include "core/cats/PoseTileRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nemi {
namespace {

CatJob::Still still(const char* name, const char* state, std::optional<QUrl> preview = std::nullopt)
{
    return {QString::fromUtf8(name), QString::fromUtf8(state), std::nullopt, std::move(preview)};
}

TEST(PoseTileRules, ContentRedrawAndSpokenLabelFollowTheStillsStateWord)
{
    const QUrl picture(QStringLiteral("https://cdn.example/sit.png"));
    struct Case {
        CatJob::Still still;
        PoseTileRules::Content content;
        bool redraws;
        const char* spoken;
    };
    const Case cases[] = {
        {still("sit", "done", picture), PoseTileRules::Content::picture, true, "Sits, ready"},
        {still("sit", "done"), PoseTileRules::Content::spinner, true, "Sits, ready"},
        {still("lie", "failed"), PoseTileRules::Content::failedBadge, true, "Lies down, didn't work"},
        {still("lie", "failed", picture), PoseTileRules::Content::failedBadge, true, "Lies down, didn't work"},
        {still("walk", "pending", picture), PoseTileRules::Content::spinner, false, "Walks, drawing"},
        {still("walk", "running"), PoseTileRules::Content::spinner, false, "Walks, drawing"},
        {still("walk", "queued"), PoseTileRules::Content::spinner, false, "Walks, drawing"},
        {still("walk", "Done", picture), PoseTileRules::Content::spinner, false, "Walks, drawing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.still.state.toStdString());
        EXPECT_EQ(PoseTileRules::content(c.still), c.content);
        EXPECT_EQ(PoseTileRules::redraws(c.still), c.redraws);
        EXPECT_EQ(PoseTileRules::spokenLabel(c.still), QString::fromUtf8(c.spoken));
    }
}

TEST(PoseTileRules, NamesComeFromTheTableOrFromTheStillsOwnNameInWords)
{
    const std::pair<const char*, const char*> cases[] = {
        {"sit", "Sits"},
        {"look", "Looks around"},
        {"front_sit-left", "Front sit left"},
        {"-_loaf_-", "Loaf"},
        {"ÿawn", "Ÿawn"},
        {"Sit", "Sit"},
        {"", ""},
        {"-", ""},
    };
    for (const auto& [raw, shown] : cases) {
        EXPECT_EQ(PoseTileRules::name(QString::fromUtf8(raw)), QString::fromUtf8(shown)) << raw;
    }
}

TEST(PoseTileRules, TheHeldReasonAndTheDrawnCount)
{
    EXPECT_EQ(PoseTileRules::heldReason(PoseReadiness::waiting), QStringLiteral("Waiting for every pose to finish drawing."));
    EXPECT_EQ(PoseTileRules::heldReason(PoseReadiness::needsRedraw), QStringLiteral("Redraw the poses that didn't work first."));
    EXPECT_TRUE(PoseTileRules::heldReason(PoseReadiness::ready).isEmpty());
    EXPECT_EQ(PoseTileRules::drawnCount({.stills = 3, .stillsTotal = 12}), QStringLiteral("3 of 12 drawn"));
}

TEST(PoseTileRules, CheckerSquaresAlternateFromTheTopLeftAndReachPastTheEdge)
{
    const std::vector<QRectF> squares = PoseTileRules::checkerSquares(QSizeF(20, 10), 8);
    // 3 columns (20 / 8 = 2, plus 1) and 2 rows (10 / 8 = 1, plus 1): r + k even.
    const std::vector<QRectF> expected = {QRectF(0, 0, 8, 8), QRectF(16, 0, 8, 8), QRectF(8, 8, 8, 8)};
    EXPECT_EQ(squares, expected);
    EXPECT_TRUE(PoseTileRules::checkerSquares(QSizeF(20, 10), 0).empty());
    EXPECT_TRUE(PoseTileRules::checkerSquares(QSizeF(20, 10), std::numeric_limits<double>::quiet_NaN()).empty());
}

CatJob watchedJob(const char* stage, std::vector<const char*> clipStates, CatJob::Progress progress = {})
{
    CatJob job;
    job.name = QStringLiteral("Biscuit");
    job.stage = QString::fromUtf8(stage);
    job.progress = progress;
    int index = 0;
    for (const char* state : clipStates) {
        job.clips.push_back({QStringLiteral("clip-%1").arg(index++), QString::fromUtf8(state), {}, {}, {}});
    }
    return job;
}

TEST(ClipsWatch, TheLineCountsTheClipsListAndFailuresAreDeadOrFailedInOrder)
{
    const CatJob job = watchedJob("clips", {"done", "dead", "running", "done", "failed", "Done", "done", "queued"},
        {.stills = 12, .stillsTotal = 12, .clips = 3, .clipsTotal = 20});
    EXPECT_EQ(ClipsWatch::progressLine({job, std::nullopt}), QStringLiteral("3 of 8 done"));
    const std::vector<CatJob::Clip> failed = ClipsWatch::failed(job);
    ASSERT_EQ(failed.size(), 2U);
    EXPECT_EQ(failed[0].name, QStringLiteral("clip-1"));
    EXPECT_EQ(failed[1].name, QStringLiteral("clip-4"));
    EXPECT_DOUBLE_EQ(ClipsWatch::progress({job, std::nullopt}), 15.0 / 32.0);
    EXPECT_EQ(ClipsWatch::mark({job, std::nullopt}), NemiExpression::working);

    const CatJob empty = watchedJob("clips", {});
    EXPECT_EQ(ClipsWatch::progressLine({empty, std::nullopt}), QStringLiteral("0 of 0 done"));
    EXPECT_EQ(ClipsWatch::progress({empty, std::nullopt}), 0.0) << "totals of 0 divide by 1";
}

TEST(ClipsWatch, DownloadingAndReadyAreDelighted)
{
    const CatJob clips = watchedJob("clips", {"done"}, {.clips = 1, .clipsTotal = 4});
    EXPECT_EQ(ClipsWatch::progressLine({clips, 0.4}), QStringLiteral("Almost home."));
    EXPECT_DOUBLE_EQ(ClipsWatch::progress({clips, 0.4}), 0.4);
    EXPECT_EQ(ClipsWatch::mark({clips, 0.4}), NemiExpression::delighted);
    EXPECT_EQ(ClipsWatch::mark({watchedJob("ready", {}), std::nullopt}), NemiExpression::delighted);
    EXPECT_EQ(ClipsWatch::failedLine({QStringLiteral("idle-sit-lick"), QStringLiteral("dead"), {}, {}, {}}),
        QStringLiteral("Licks a paw didn't work."));
    EXPECT_EQ(ClipsWatch::cancelTitle(QStringLiteral("Biscuit")), QStringLiteral("Stop making Biscuit?"));
}

TEST(DawnFill, AnyValueDrawsAClampedFractionAndReadsAWholePercent)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        double fraction;
        int percent;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0.4, 0.4, 40},
        {0.29, 0.29, 29},
        {0.999, 0.999, 99},
        {1, 1, 100},
        {1.7, 1, 100},
        {-0.2, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {inf, 1, 100},
        {-inf, 0, 0},
        {std::numeric_limits<double>::max(), 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(DawnFill::fraction(c.value), c.fraction);
        EXPECT_EQ(DawnFill::percent(c.value), c.percent);
    }
    EXPECT_EQ(DawnFill::spokenValue(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0 percent"));
    EXPECT_EQ(DawnFill::spokenValue(0.999), QStringLiteral("99 percent"));
    // The fill is never narrower than the bar is high.
    EXPECT_DOUBLE_EQ(DawnFill::fillWidth(0, 400), 14);
    EXPECT_DOUBLE_EQ(DawnFill::fillWidth(std::numeric_limits<double>::quiet_NaN(), 400), 14);
    EXPECT_DOUBLE_EQ(DawnFill::fillWidth(0.5, 400), 200);
    EXPECT_DOUBLE_EQ(DawnFill::fillWidth(inf, 400), 400);
}

TEST(YarnBallMotion, RocksTwelveDegreesAndBouncesTenPointsUp)
{
    EXPECT_DOUBLE_EQ(YarnBallMotion::at(0).degrees, 0);
    EXPECT_DOUBLE_EQ(YarnBallMotion::at(0).offset, 0);
    // A quarter period of the sine (0.35 s) later it is at the top; at 0.7 s at rest again.
    EXPECT_NEAR(YarnBallMotion::at(0.35).offset, -10, 1e-9);
    EXPECT_NEAR(YarnBallMotion::at(0.7).offset, 0, 1e-9);
    // The rock peaks a quarter of its 2.8 s in, and swings the other way after.
    EXPECT_NEAR(YarnBallMotion::at(0.7).degrees, 12, 1e-9);
    EXPECT_NEAR(YarnBallMotion::at(2.1).degrees, -12, 1e-9);
    for (double t = 0; t < 3; t += 0.05) {
        EXPECT_LE(YarnBallMotion::at(t).offset, 0);
        EXPECT_LE(std::abs(YarnBallMotion::at(t).degrees), 12 + 1e-9);
    }
}

} // namespace
} // namespace nemi
