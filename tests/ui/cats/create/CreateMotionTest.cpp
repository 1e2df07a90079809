// How the Create tab's parts change, stepped on the design's manual timers:
// a step's pill morphs to its new state, the photo well's border fades as a
// picture hovers over it, a pose tile pops on each change of its state and
// its picture fades in; each also under reduced motion (the short
// cross-fade).

#include "ui/cats/create/CreateStepper.h"
#include "ui/cats/create/PhotoWell.h"
#include "ui/cats/create/PoseTile.h"
#include "ui/design/LookCrossfade.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/platform/FakeImageLoader.h"

#include <QDragEnterEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace nemi {
namespace {

CatJob::Still stillIn(const char* state, std::optional<QUrl> preview = std::nullopt)
{
    CatJob::Still made;
    made.name = QStringLiteral("sit");
    made.state = QString::fromUtf8(state);
    made.preview = std::move(preview);
    return made;
}

const QUrl sitPreview(QStringLiteral("https://cdn.example.org/sit.png"));

// Each view on screen in a window of its own, with the change the person
// sees and where its old look is while it fades.
struct Changing {
    std::unique_ptr<QWidget> view;
    std::function<void()> change;
    std::function<const QWidget*()> fading;
};

TEST(CreateMotionTest, APillsStateTheWellsHoverAndATilesStateCrossFadeAlongTheirMotions)
{
    test::designApplication();
    const struct {
        const char* name;
        std::function<Changing(test::TestDesign&, test::FakeImageLoader&)> make;
        // How long the motion takes with motion welcome; the crossfade's 0.15 s otherwise.
        double seconds;
    } cases[] = {
        {"a step's pill morphs",
            [](test::TestDesign& design, test::FakeImageLoader&) {
                auto pill = std::make_unique<StepPill>(design.context, CreateStep::poses);
                StepPill* shown = pill.get();
                return Changing{std::move(pill), [shown] { shown->setState(CreateFlow::PillState::current); },
                    [shown] { return shown->fadingLook(); }};
            },
            motionCurve(NemiMotion::morph, false).seconds()},
        {"the photo well fades as a picture hovers",
            [](test::TestDesign& design, test::FakeImageLoader&) {
                auto well = std::make_unique<PhotoWell>(design.context,
                    PhotoWell::Actions{.choose = {}, .remove = {}, .drop = [](const QMimeData&) { return true; }});
                PhotoWell* shown = well.get();
                return Changing{std::move(well),
                    [shown] {
                        QMimeData picture;
                        picture.setData(QStringLiteral("image/png"), QByteArray("png"));
                        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &picture, Qt::LeftButton, {});
                        QCoreApplication::sendEvent(shown, &enter);
                        ASSERT_TRUE(shown->isDropping());
                    },
                    [shown] { return shown->fadingLook(); }};
            },
            motionCurve(NemiMotion::fade, false).seconds()},
        {"a pose tile pops as its pose is drawn",
            [](test::TestDesign& design, test::FakeImageLoader& previews) {
                auto tile = std::make_unique<PoseTile>(design.context, previews, stillIn("running"), [] {});
                PoseTile* shown = tile.get();
                return Changing{std::move(tile), [shown] { shown->setStill(stillIn("failed")); },
                    [shown] { return shown->fadingLook(); }};
            },
            motionCurve(NemiMotion::pop, false).seconds()},
    };
    for (const bool reduces : {false, true}) {
        for (const auto& each : cases) {
            SCOPED_TRACE(std::string(each.name) + (reduces ? ", reduced motion" : ""));
            test::TestDesign design;
            design.accessibility.reduces = reduces;
            test::FakeImageLoader previews;
            Changing changing = each.make(design, previews);
            changing.view->resize(changing.view->sizeHint().expandedTo(QSize(220, 60)));
            changing.view->show();

            changing.change();
            const auto* old = dynamic_cast<const FadingLook*>(changing.fading());
            ASSERT_NE(old, nullptr) << "the old look lies over the new one";
            EXPECT_EQ(old->opacity(), 1.0);
            design.timers.advance(48ms);
            old = dynamic_cast<const FadingLook*>(changing.fading());
            ASSERT_NE(old, nullptr);
            EXPECT_GT(old->opacity(), 0.0);
            EXPECT_LT(old->opacity(), 1.0);

            const double takes = reduces ? crossfade.seconds() : each.seconds;
            design.timers.advance(std::chrono::milliseconds(static_cast<int>(takes * 1000)) - 48ms + 17ms);
            EXPECT_EQ(changing.fading(), nullptr) << "at rest the view draws alone";
        }
    }
}

TEST(CreateMotionTest, ATilesPictureFadesInAsItArrives)
{
    test::designApplication();
    for (const bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "full motion");
        test::TestDesign design;
        design.accessibility.reduces = reduces;
        test::FakeImageLoader previews;
        PoseTile tile(design.context, previews, stillIn("done", sitPreview), [] {});
        tile.resize(220, 180);
        tile.show();
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        previews.answer(sitPreview, picture);
        EXPECT_EQ(tile.pictureOpacity(), 0.0);
        design.timers.advance(48ms);
        EXPECT_GT(tile.pictureOpacity(), 0.0);
        EXPECT_LT(tile.pictureOpacity(), 1.0);
        design.timers.advance(1s);
        EXPECT_EQ(tile.pictureOpacity(), 1.0);
    }
}

} // namespace
} // namespace nemi
