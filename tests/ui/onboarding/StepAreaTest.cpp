// Where the first-run card shows its step, offscreen on the design's manual
// clock: a part that moves in either step of a move (a notice going from the
// step that leaves, one coming into the step that arrives) is drawn at every
// frame of the move, the first one (the leaving step still whole) and those
// where the spring carries the arriving step past its place among them,
// without a word from Qt's painting.

#include "ui/onboarding/StepArea.h"

#include "ui/design/EntranceMotion.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/platform/LogCapture.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// A step's view with a part of its own, which moves on its own motion.
struct View {
    QWidget* view = new QWidget;
    QLabel* part = new QLabel(QStringLiteral("Waiting for the keyring"), view);

    View()
    {
        view->setFixedSize(240, 120);
        part->setGeometry(20, 40, 200, 40);
    }
};

TEST(StepAreaTest, APartMovingInEitherStepIsDrawnAtEveryFrameOfTheMove)
{
    test::designApplication();
    enum class Moving { goingFromTheLeavingStep, comingIntoTheArrivingStep };
    for (const Moving moving : {Moving::goingFromTheLeavingStep, Moving::comingIntoTheArrivingStep}) {
        SCOPED_TRACE(moving == Moving::goingFromTheLeavingStep ? "going from the leaving step"
                                                               : "coming into the arriving step");
        test::TestDesign design;
        QWidget window;
        window.resize(480, 320);
        StepArea area(design.context, &window);
        area.resize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const View leaving;
        const View arriving;
        area.setStep(leaving.view);
        const QImage before = window.grab().toImage();
        area.moveTo(arriving.view, StepArea::Move::forward);
        QLabel* part = moving == Moving::goingFromTheLeavingStep ? leaving.part : arriving.part;
        if (moving == Moving::goingFromTheLeavingStep) {
            EntranceMotion::retire(design.context, part, NemiMotion::pop);
        } else {
            EntranceMotion::bringIn(design.context, *part, NemiMotion::pop);
        }
        ASSERT_NE(part->graphicsEffect(), nullptr) << "the part moves";

        const test::LogCapture log;
        // The clock has not moved: the first frame, the leaving step still
        // whole and the arriving one not yet seen.
        window.repaint();
        EXPECT_TRUE(window.grab().toImage() == before) << "the first frame shows the step as it was";
        bool pastItsPlace = false;
        for (int frame = 0; area.isMoving() && frame < 200; ++frame) {
            design.timers.advance(16ms);
            window.repaint();
            pastItsPlace = pastItsPlace || (area.page()->x() < 0 && arriving.part->graphicsEffect());
        }
        EXPECT_FALSE(area.isMoving());
        if (moving == Moving::comingIntoTheArrivingStep) {
            EXPECT_TRUE(pastItsPlace) << "frames where the step sprang past its place while its part moved";
        }
        const std::vector<QString> said = log.lines();
        EXPECT_EQ(QStringList(said.begin(), said.end()).join(u'\n').toStdString(), "") << "what Qt said while painting";
    }
}

} // namespace
} // namespace nemi
