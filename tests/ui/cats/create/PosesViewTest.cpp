// The Create tab's poses step over a recording studio and a fake image
// loader, offscreen on the design's manual clock.

#include "ui/account/NemiDisabled.h"
#include "ui/cats/CatReadyNotifier.h"
#include "ui/cats/create/PoseTile.h"
#include "ui/cats/create/PosesView.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include "support/app/FakeCatStudio.h"
#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"
#include "support/platform/FakeImageLoader.h"
#include "support/platform/RecordingNotifier.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

const QUrl sitPicture(QStringLiteral("https://cdn.example/jobs/j1/sit.png"));

CatJob::Still still(const char* name, const char* state, std::optional<QUrl> preview = std::nullopt,
    std::optional<QString> error = std::nullopt)
{
    return {QString::fromUtf8(name), QString::fromUtf8(state), std::move(error), std::move(preview)};
}

CatJob jobOf(const char* stage, std::vector<CatJob::Still> stills)
{
    CatJob job;
    job.id = QStringLiteral("j1");
    job.name = QStringLiteral("Biscuit");
    job.stage = QString::fromUtf8(stage);
    job.stills = std::move(stills);
    job.progress.stillsTotal = static_cast<std::int64_t>(job.stills.size());
    for (const CatJob::Still& s : job.stills) {
        job.progress.stills += s.state == u"done" ? 1 : 0;
    }
    return job;
}

QImage solid(const QColor& colour)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class PosesViewTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    std::unique_ptr<PosesView> view(const CatJob& job)
    {
        auto made = std::make_unique<PosesView>(design.context, studio, ready, previews, job);
        made->resize(720, 560);
        made->show();
        return made;
    }

    static void click(NemiPillButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.hitRect().center());
    }

    static QAccessibleInterface* spoken(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

    test::TestDesign design;
    test::FakeCatStudio studio;
    test::RecordingNotifier notifier;
    CatReadyNotifier ready{notifier, [] { return true; }};
    test::FakeImageLoader previews;
};

TEST_F(PosesViewTest, TilesShowAPictureOnceLoadedASpinnerOrTheFailedBadgeAndSayHowTheyAre)
{
    const QUrl lookPicture(QStringLiteral("http://cdn.example/jobs/j1/look.png"));
    auto poses = view(jobOf("stills",
        {still("sit", "done", sitPicture), still("walk", "running"), still("lie", "failed", std::nullopt, QStringLiteral("Too blurry")),
            still("loaf", "failed"), still("front_sit-left", "done"), still("look", "done", lookPicture)}));
    const std::vector<PoseTile*> tiles = poses->tiles();
    ASSERT_EQ(tiles.size(), 6U);
    EXPECT_EQ(previews.asked, (std::vector<QUrl>{sitPicture, lookPicture}));

    using Content = PoseTileRules::Content;
    EXPECT_EQ(tiles[0]->shown(), Content::spinner) << "the spinner until the picture is in";
    previews.answer(sitPicture, solid(Qt::red));
    previews.answer(lookPicture, std::nullopt);
    EXPECT_EQ(tiles[0]->shown(), Content::picture);
    EXPECT_EQ(tiles[5]->shown(), Content::spinner) << "a picture that failed to load leaves the spinner";

    struct Row {
        Content content;
        bool redraw;
        const char* label;
    };
    const Row rows[] = {
        {Content::picture, true, "Sits, ready"},
        {Content::spinner, false, "Walks, drawing"},
        {Content::failedBadge, true, "Lies down, didn't work"},
        {Content::failedBadge, true, "Loafs, didn't work"},
        {Content::spinner, true, "Front sit left, ready"},
        {Content::spinner, true, "Looks around, ready"},
    };
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(rows[i].label);
        EXPECT_EQ(tiles[i]->shown(), rows[i].content);
        EXPECT_EQ(tiles[i]->redrawButton().isVisible(), rows[i].redraw);
        EXPECT_EQ(spoken(tiles[i])->text(QAccessible::Name), QString::fromUtf8(rows[i].label));
    }
    EXPECT_EQ(tiles[2]->badgeTip(), QStringLiteral("Too blurry"));
    EXPECT_EQ(tiles[3]->badgeTip(), QString()) << "no error, an empty tooltip";

    click(tiles[3]->redrawButton());
    EXPECT_EQ(studio.redraws, std::vector<QString>{QStringLiteral("loaf")}) << "the raw still name";
}

TEST_F(PosesViewTest, NamesReadWholeBesideAFullSizedRedrawButtonAtEveryColumnWidth)
{
    // "Looks around" is the longest friendly name, "front_sit-left" a long
    // name read from the still's key; the grid's columns are 140 to 180 wide.
    for (const int width : {140, 150, 180}) {
        for (const char* pose : {"look", "front_sit-left"}) {
            SCOPED_TRACE(testing::Message() << pose << " at " << width);
            PoseTile drawing(design.context, previews, still(pose, "running"), [] {});
            PoseTile failed(design.context, previews, still(pose, "failed"), [] {});
            EXPECT_EQ(drawing.sizeHint().height(), failed.sizeHint().height()) << "with and without the button";
            for (PoseTile* tile : {&drawing, &failed}) {
                tile->resize(width, tile->sizeHint().height());
                tile->show();
            }
            const NemiText& name = failed.nameText();
            EXPECT_GE(name.width(), name.sizeHint().width()) << "not cut";

            NemiIconButton& redraw = failed.redrawButton();
            ASSERT_TRUE(redraw.isVisible());
            const QRect hit = redraw.hitRect().translated(redraw.pos());
            EXPECT_GE(hit.height(), 44);
            const QRect area(failed.pictureArea().mapTo(&failed, QPoint()), failed.pictureArea().size());
            const QRectF pill = redraw.visualRect().translated(redraw.pos());
            EXPECT_TRUE(QRectF(area).contains(pill)) << "in the picture's corner";
            EXPECT_FALSE(hit.intersects(QRect(name.mapTo(&failed, QPoint()), name.size())));
            EXPECT_TRUE(failed.rect().contains(redraw.geometry())) << "its shadow and ring are not cut off";
            const QWidget* badge = failed.pictureArea().childAt(area.width() / 2, area.height() / 2 + 20);
            ASSERT_NE(badge, nullptr);
            EXPECT_FALSE(pill.intersects(QRectF(badge->mapTo(&failed, QPoint()), badge->size()))) << "the badge clears it";
        }
    }
}

TEST_F(PosesViewTest, ANewerJobKeepsTheTilesAndTheirPicturesAndFetchesOnlyChangedAddresses)
{
    auto poses = view(jobOf("stills", {still("sit", "done", sitPicture), still("walk", "running")}));
    previews.answer(sitPicture, solid(Qt::red));
    PoseTile* sit = poses->tiles()[0];

    poses->setJob(jobOf("review", {still("sit", "done", sitPicture), still("walk", "done", QUrl(QStringLiteral("https://cdn.example/walk.png"))),
                                      still("run", "pending")}));
    ASSERT_EQ(poses->tiles().size(), 3U);
    EXPECT_EQ(poses->tiles()[0], sit);
    EXPECT_EQ(sit->shown(), PoseTileRules::Content::picture);
    EXPECT_EQ(previews.asked.size(), 2U) << "the unchanged address is not fetched again";

    // A redraw gives the pose a new address: the old fetch is dropped and the spinner returns.
    const QUrl redrawn(QStringLiteral("https://cdn.example/sit-2.png"));
    poses->setJob(jobOf("review", {still("sit", "done", redrawn)}));
    ASSERT_EQ(poses->tiles().size(), 1U);
    EXPECT_EQ(poses->tiles()[0]->shown(), PoseTileRules::Content::spinner);
    EXPECT_EQ(previews.cancelled, 1) << "the walk tile's fetch went with the tile";
    poses.reset();
    EXPECT_EQ(previews.open(), 0U) << "a gone view leaves no fetch behind";
}

TEST_F(PosesViewTest, PreviewsOtherThanHttpOrHttpsAreNeverAskedForAndKeepTheSpinner)
{
    const QString secret = QStringLiteral("/home/someone/.ssh/id_ed25519");
    auto poses = view(jobOf("review",
        {still("sit", "done", QUrl::fromLocalFile(secret)), still("stand", "done", QUrl(QStringLiteral("ftp://cdn.example/s.png"))),
            still("walk", "done", QUrl(QStringLiteral("data:image/png;base64,AAAA"))), still("run", "done", QUrl(QStringLiteral("https:///no-host.png")))}));
    EXPECT_TRUE(previews.asked.empty());
    for (PoseTile* tile : poses->tiles()) {
        EXPECT_EQ(tile->shown(), PoseTileRules::Content::spinner);
    }
}

TEST_F(PosesViewTest, BringItToLifeIsHeldWithItsReasonUntilReadyAndDisabledWithoutOneWhileBusy)
{
    auto poses = view(jobOf("stills", {still("sit", "done"), still("walk", "running")}));
    const NemiDisabled& held = poses->bringToLife();
    EXPECT_TRUE(held.isHeld());
    EXPECT_EQ(held.reasonLine().text(), QStringLiteral("Waiting for every pose to finish drawing."));
    EXPECT_EQ(poses->drawnCount().text(), QStringLiteral("1 of 2 drawn"));

    poses->setJob(jobOf("stills", {still("sit", "done"), still("walk", "failed")}));
    EXPECT_EQ(held.reasonLine().text(), QStringLiteral("Redraw the poses that didn't work first."));

    poses->setJob(jobOf("stills", {still("sit", "done"), still("walk", "done")}));
    EXPECT_EQ(held.reasonLine().text(), QStringLiteral("Waiting for every pose to finish drawing.")) << "not in review yet";

    poses->setJob(jobOf("review", {still("sit", "done"), still("walk", "done")}));
    EXPECT_FALSE(held.isHeld());
    EXPECT_TRUE(poses->bringToLifeButton().isEnabled());
    click(poses->bringToLifeButton());
    EXPECT_EQ(studio.shoots, 1);

    studio.setBusy(QStringLiteral("Redrawing sit…"));
    EXPECT_FALSE(held.isHeld()) << "busy is no reason";
    EXPECT_FALSE(poses->bringToLifeButton().isEnabled());
    EXPECT_TRUE(poses->bringToLifeButton().isLoading());
    EXPECT_TRUE(poses->busyLine().isVisible());
    EXPECT_EQ(poses->busyLine().text(), QStringLiteral("Redrawing sit…"));
    // Busy leaves start over and the redraws pressable.
    EXPECT_TRUE(poses->startOverButton().isEnabled());
    click(poses->tiles()[1]->redrawButton());
    EXPECT_EQ(studio.redraws, std::vector<QString>{QStringLiteral("walk")});

    studio.setBusy(std::nullopt);
    EXPECT_FALSE(poses->busyLine().isVisible());
    EXPECT_TRUE(poses->bringToLifeButton().isEnabled());
}

TEST_F(PosesViewTest, StartOverAsksAndDisarmsTheReadyNoteBeforeTheStudioResets)
{
    ready.arm(studio);
    ASSERT_EQ(ready.state(), CatReadyNotifier::State::armed);
    auto poses = view(jobOf("review", {still("sit", "done")}));

    click(poses->startOverButton());
    ASSERT_NE(poses->confirmation(), nullptr);
    EXPECT_EQ(poses->confirmation()->titleText().text(), QStringLiteral("Start over?"));
    EXPECT_EQ(poses->confirmation()->messageText().text(), QStringLiteral("You'll lose the poses you've drawn."));
    QTest::keyClick(poses->confirmation(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(studio.resets, 0) << "Escape keeps going";
    EXPECT_EQ(ready.state(), CatReadyNotifier::State::armed);

    std::vector<CatReadyNotifier::State> atReset;
    studio.onReset = [&] { atReset.push_back(ready.state()); };
    click(poses->startOverButton());
    ASSERT_NE(poses->confirmation(), nullptr);
    ASSERT_EQ(poses->confirmation()->actButton().text(), QStringLiteral("Start over"));
    poses->confirmation()->actButton().click();
    EXPECT_EQ(atReset, std::vector<CatReadyNotifier::State>{CatReadyNotifier::State::idle});
}

TEST_F(PosesViewTest, ThePictureAreaShowsTheCheckerboardAndTheFittedPicture)
{
    auto poses = view(jobOf("review", {still("sit", "done", sitPicture)}));
    QWidget& area = poses->tiles()[0]->pictureArea();
    const QImage before = area.grab().toImage();
    previews.answer(sitPicture, solid(QColor(0, 200, 0)));
    // Once it has faded in.
    design.timers.advance(std::chrono::seconds(1));
    const QImage after = area.grab().toImage();

    const ColorScheme scheme = design.context.scheme();
    const QColor sunken = toQColor(NemiPalette::bgSunken, scheme);
    const QColor square = test::blend(toQColor(NemiPalette::inkSecondary, scheme), sunken, 0.1);
    const double dpr = before.devicePixelRatio();
    const auto at = [&](const QImage& image, double x, double y) { return test::pixelAt(image, QPointF(x, y) * dpr); };
    // Squares of 8 where row plus column is even: (1, 1) is one, (2, 1) is plain paper.
    EXPECT_TRUE(test::closeTo(at(before, 12, 12), square, 2)) << at(before, 12, 12);
    EXPECT_TRUE(test::closeTo(at(before, 20, 12), sunken, 2)) << at(before, 20, 12);
    const QPointF middle(area.width() / 2.0, PoseTile::pictureHeight / 2);
    EXPECT_FALSE(test::closeTo(at(before, middle.x(), middle.y()), QColor(0, 200, 0), 10));
    EXPECT_TRUE(test::closeTo(at(after, middle.x(), middle.y()), QColor(0, 200, 0), 10)) << "the picture stands in the middle";
}

} // namespace
} // namespace nemi
