// The finished step with the built-in cat alive on its stage, drawn on a
// private X server, light and dark, wide and narrow. NEMI_TEST_SHOTS names a
// folder for its pictures.

#include "ui/cats/create/FinishedView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include "support/livecat/FinishedViewModel.h"
#include "support/livecat/BuiltInCatSurroundings.h"
#include "support/overlay/X11Session.h"


#include <gtest/gtest.h>

namespace nemi {
namespace {

class FinishedViewDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        cats = std::make_unique<test::BuiltInCatSurroundings>();
    }

    std::unique_ptr<test::BuiltInCatSurroundings> cats;
};
    ClipPackLoader loader{durations};
    test::TestDesign design;
    std::unique_ptr<LiveCatEnvironment> environment;
};

TEST_F(FinishedViewDesktopTest, TheFinishedStepShowsTheNewCatAliveInBothSchemes)
{
    test::FinishedViewModel harness{cats->store, cats->design.timers};
    const CatProfile cat{.id = CatStore::kDefaultCatID, .name = QStringLiteral("Nemi")};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        cats->design.system.set(scheme);
        for (const int width : {900, 560}) {
            FinishedView view(cats->design.context, harness.model, cats->environment, cat);
            view.resize(width, width == 900 ? 420 : 760);
            QPalette palette = view.palette();
            palette.setColor(QPalette::Window, scheme == ColorScheme::dark ? QColor(24, 26, 34) : QColor(246, 244, 240));
            view.setPalette(palette);
            view.setAutoFillBackground(true);
            view.show();
            ASSERT_TRUE(processEventsUntil([&] { return view.stage().cat().status() == LiveCatStatus::showing; }));
            processEventsUntil([] { return false; }, 800);
            EXPECT_EQ(view.isSideBySide(), width == 900);
            test::BuiltInCatSurroundings::keep(view.grab().toImage(), QStringLiteral("finished-%1-%2.png")
                                            .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                            .arg(width));
        }
    }
}

} // namespace
} // namespace nemi
