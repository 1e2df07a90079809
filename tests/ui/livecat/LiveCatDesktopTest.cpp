// The built-in cat on its stage, decoded from its movies and drawn on a
// private X server, light and dark; pressed through XTest. NEMI_TEST_SHOTS
// names a folder for the stages' pictures.

#include "core/cats/CatAbilities.h"
#include "core/cats/CatCopy.h"
#include "render/ClipCatRenderer.h"
#include "ui/design/NemiBackground.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include "support/design/PixelProbe.h"
#include "support/overlay/X11Probe.h"
#include "support/livecat/BuiltInCatSurroundings.h"
#include "support/overlay/X11Session.h"


#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class LiveCatDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        cats = std::make_unique<test::BuiltInCatSurroundings>();
    }

    std::unique_ptr<test::BuiltInCatSurroundings> cats;
};

TEST_F(LiveCatDesktopTest, TheBuiltInCatStandsOnItsStageAndAPressMakesItReact)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        cats->design.system.set(scheme);
        NemiBackground window(cats->design.context, true);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(24, 24, 24, 24);
        auto* shown = new LiveCatStage(
            cats->design.context, cats->environment, CatStore::kDefaultCatID, QStringLiteral("Nemi"), QSizeF(300, 260));
        LiveCatStage& stage = *shown;
        layout->addWidget(shown);
        window.show();
        ASSERT_TRUE(processEventsUntil([&] {
            const ClipCatRenderer* renderer = stage.cat().stage().renderer();
            return renderer && renderer->picture() == CatPicture::full;
        }, 60000));
        // A few frames of the cat at rest, on the stage's own clock.
        const double advanced = stage.cat().stage().renderer()->clock();
        EXPECT_TRUE(processEventsUntil([&] { return stage.cat().stage().renderer()->clock() - advanced > 0.3; }));
        const QImage withCat = stage.grab().toImage();
        stage.cat().hide();
        const QImage cardOnly = stage.grab().toImage();
        stage.cat().show();
        int catPixels = 0;
        for (int y = 0; y < withCat.height(); y += 2) {
            for (int x = 0; x < withCat.width(); x += 2) {
                catPixels += test::closeTo(withCat.pixelColor(x, y), cardOnly.pixelColor(x, y), 8) ? 0 : 1;
            }
        }
        EXPECT_GT(catPixels, 500) << "the cat is drawn on the stage";
        test::BuiltInCatSurroundings::keep(window.grab().toImage(), scheme == ColorScheme::dark ? QStringLiteral("stage-dark.png") : QStringLiteral("stage-light.png"));

        const QPoint middle = stage.mapToGlobal(stage.rect().center());
        test::X11Probe::click(display(), middle);
        ASSERT_TRUE(processEventsUntil([&] { return stage.cat().stage().animation() != AnimationName::idle; }));
        const AnimationName reaction = stage.cat().stage().animation();
        EXPECT_TRUE(reaction == AnimationName::celebrate || reaction == AnimationName::petted
            || reaction == AnimationName::sit)
            << rawValue(reaction).toStdString();
        EXPECT_EQ(stage.greetings(), 0) << "a press is not a greeting";
    }
}

TEST_F(LiveCatDesktopTest, TheBuiltInCatsAbilitiesAndTagline)
{
    const auto library = cats->loader.open(cats->store.clipLayers(CatStore::kDefaultCatID, 0));
    ASSERT_TRUE(library.has_value());
    const CatAbilities abilities(&*library);
    EXPECT_EQ(CatCopy::abilities(abilities).join(QStringLiteral(", ")),
        QStringLiteral("sits, loafs, lies like a sphinx, curls up to sleep, grooms, yawns, looks around, high five, "
                       "stands, taps with one paw"));
    EXPECT_EQ(CatCopy::tagline(CatSource::preset, abilities),
        QStringLiteral("Comes with Nemi · pops up by a file, a Skip button or an app's window and taps it with one paw."));
}

} // namespace
} // namespace nemi
