// The finished step with the built-in cat alive on its stage, drawn on a
// private X server, light and dark, wide and narrow. NEMI_TEST_SHOTS names a
// folder for its pictures.

#include "ui/cats/create/FinishedView.h"
#include "render/ClipCatRenderer.h"
#include "ui/design/NemiBackground.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include "support/livecat/FinishedViewModel.h"
#include "support/livecat/BuiltInCatSurroundings.h"
#include "support/overlay/X11Session.h"


#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class FinishedViewDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        cats = std::make_unique<test::BuiltInCatSurroundings>();
    }

    std::unique_ptr<test::BuiltInCatSurroundings> cats;
};

TEST_F(FinishedViewDesktopTest, TheFinishedStepShowsTheNewCatAliveInBothSchemes)
{
    test::FinishedViewModel harness{cats->store, cats->design.timers};
    const CatProfile cat{.id = CatStore::kDefaultCatID, .name = QStringLiteral("Nemi")};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        cats->design.system.set(scheme);
        for (const int width : {900, 560}) {
            // The wide one still to be adopted, the narrow one on the desktop already.
            cats->store.setActiveID(width == 900 ? QStringLiteral("another-cat") : cat.id);
            NemiBackground window(cats->design.context, true);
            auto* view = new FinishedView(cats->design.context, harness.model, cats->environment, cat);
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(20, 20, 20, 20);
            layout->addWidget(view);
            window.resize(width, width == 900 ? 420 : 760);
            window.show();
            ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle()->isExposed(); }));
            ASSERT_TRUE(processEventsUntil([&] {
                const ClipCatRenderer* renderer = view->stage().cat().stage().renderer();
                return renderer && renderer->picture() == CatPicture::full;
            }, 60000));
            EXPECT_EQ(view->isSideBySide(), width == 900);
            test::BuiltInCatSurroundings::keepStill(window,
                QStringLiteral("finished-%1-%2.png")
                    .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                    .arg(width));
        }
    }
}

} // namespace
} // namespace nemi
