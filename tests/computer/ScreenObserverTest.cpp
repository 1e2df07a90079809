// The screen observer over fake seams: the layout's epochs, the list of the
// other displays, and which display a task's pictures show.

#include "computer/ScreenObserver.h"

#include "computer/TaskState.h"

#include "support/computer/FakeSeams.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

DisplayInfo displayAt(std::int64_t id, double x, double y, double width, double height)
{
    return {id, width, height, 1, x, y, id == 1};
}

class ScreenObserverTest : public ::testing::Test {
protected:
    ScreenObserverTest() { seams.inspection->displayList = {displayAt(1, 0, 0, 1440, 900)}; }

    test::FakeSeams seams;
    const ComputerDependencies deps = seams.deps();
    const ComputerConfig config;
    ScreenObserver observer{deps, config};
};

TEST_F(ScreenObserverTest, RaisesTheEpochWhenTheDisplaysOrTheWorkspaceChange)
{
    observer.environmentChanged(true);
    observer.environmentChanged(false);
    const ScreenObserver::Layout first = observer.currentLayout();
    EXPECT_EQ(first.epoch, 1) << "nothing counts before the first look";
    EXPECT_EQ(first.layout.displays, seams.inspection->displayList);
    EXPECT_EQ(observer.currentLayout().epoch, 1) << "the same displays";

    observer.environmentChanged(false);
    EXPECT_EQ(observer.currentLayout().epoch, 1) << "no change after all";
    observer.environmentChanged(true);
    EXPECT_EQ(observer.currentLayout().epoch, 2) << "another workspace";

    seams.inspection->displayList.push_back(displayAt(2, 1440, 0, 1280, 900));
    observer.environmentChanged(true);
    const ScreenObserver::Layout both = observer.currentLayout();
    EXPECT_EQ(both.epoch, 4) << "a workspace and a display at once";
    EXPECT_EQ(both.layout.displays.size(), 2u);

    seams.inspection->displayList.pop_back();
    EXPECT_EQ(observer.currentLayout().epoch, 5) << "a display gone, seen by the next look";
}

TEST_F(ScreenObserverTest, ListsDisplaysWithWholePointsAndLeavesOutTheOneShown)
{
    const DisplayLayout layout{
        {displayAt(1, 0, 0, 1512, 982.5), displayAt(2, 1512, 0, 1920, 1080), displayAt(3, -1080, -400.75, 1080, 1920)}};
    EXPECT_EQ(ScreenObserver::displayList(layout, 1),
        QStringLiteral("Other displays: display 2 is 1920 by 1080 points at (1512, 0); "
                       "display 3 is 1080 by 1920 points at (-1080, -400)."));
    EXPECT_EQ(ScreenObserver::displayList(layout, std::nullopt).count(u"display "), 3);
    EXPECT_EQ(ScreenObserver::displayList(DisplayLayout{{displayAt(1, 0, 0, 10, 10)}}, 1), QString());
}

// A task's pictures stay on the display of its last screenshot while that
// display is there; otherwise they go where the person is.
TEST_F(ScreenObserverTest, PicturesStayOnTheDisplayOfTheLastScreenshotWhileItIsThere)
{
    const DisplayInfo left = displayAt(1, 0, 0, 1440, 900);
    const DisplayInfo right = displayAt(2, 1440, 0, 1920, 1080);
    const ScreenMeta onRight{2, 1280, 720, 1, 1440, 0, 1920, 1080, 1};
    const struct {
        const char* what;
        std::vector<DisplayInfo> displays;
        std::optional<ScreenMeta> frame;
        GlobalPoint pointer;
        std::int64_t shown;
    } cases[] = {
        {"the screenshot's display", {left, right}, onRight, {100, 100}, 2},
        {"the screenshot's display gone: the pointer's", {left}, onRight, {100, 100}, 1},
        {"no screenshot yet: the pointer's", {left, right}, std::nullopt, {2000, 100}, 2},
        {"the pointer off every display: the main one", {left, right}, std::nullopt, {-50, -50}, 1},
    };
    for (const auto& c : cases) {
        TaskState task(QStringLiteral("A"), 4);
        task.setFrame(c.frame);
        seams.inspection->displayList = c.displays;
        seams.input->pointer = c.pointer;
        EXPECT_EQ(observer.shotDisplay(task, DisplayLayout{c.displays}).display, c.shown) << c.what;
    }

    // No display at all: a stand-in that maps nothing.
    TaskState task(QStringLiteral("A"), 4);
    EXPECT_EQ(observer.shotDisplay(task, DisplayLayout{}).pointsWidth, 1);

    // A picture taken once the layout may have changed: the same display as
    // it is now, else the one chosen before.
    const DisplayInfo wider = displayAt(2, 1440, 0, 2560, 1440);
    EXPECT_EQ(ScreenObserver::sameDisplay(right, ScreenObserver::Layout{DisplayLayout{{left, wider}}, 3}), wider);
    EXPECT_EQ(ScreenObserver::sameDisplay(right, ScreenObserver::Layout{DisplayLayout{{left}}, 3}), right);
}

} // namespace
} // namespace nemi
