// The design's motions of views, stepped on its manual timers: a number that
// moves to a target, a part that comes in or goes out and is deleted, and a
// change of look that fades out over the new one.

#include "ui/design/EntranceMotion.h"
#include "ui/design/LookCrossfade.h"
#include "ui/design/MotionValue.h"
#include "ui/design/TransitionEffect.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"

#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace nemi {
namespace {

// A square of one colour, changed by the test.
class Swatch final : public QWidget {
public:
    explicit Swatch(QColor colour)
        : colour_(colour)
    {
        resize(40, 40);
    }
    void setColour(QColor colour)
    {
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

TEST(MotionValue, MovesAlongTheMotionFromWhereverItIsAndUnderReducedMotionTakesTheCrossfade)
{
    QApplication& app = test::designApplication();
    static_cast<void>(app);
    const auto lasting = [](NemiMotion motion, bool reduces) {
        // To the frame after its end.
        return std::chrono::milliseconds(std::lround(1000 * motionCurve(motion, reduces).seconds()) + 16);
    };
    const struct {
        const char* name;
        NemiMotion motion;
        bool reduces;
        // How long until it is there.
        std::chrono::milliseconds takes;
    } cases[] = {
        {"settle", NemiMotion::settle, false, lasting(NemiMotion::settle, false)},
        {"fade", NemiMotion::fade, false, lasting(NemiMotion::fade, false)},
        {"reduced motion: the crossfade", NemiMotion::pop, true, lasting(NemiMotion::pop, true)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        test::TestDesign design;
        design.accessibility.reduces = each.reduces;
        int moves = 0;
        MotionValue value(design.context, 10, [&] { ++moves; });
        value.moveTo(20, each.motion);
        EXPECT_EQ(value.value(), 10.0) << "it starts where it is";
        EXPECT_EQ(value.target(), 20.0);
        EXPECT_TRUE(value.isMoving());

        design.timers.advance(48ms);
        const double middle = value.value();
        EXPECT_GT(middle, 10.0);
        EXPECT_LT(middle, 20.0);

        design.timers.advance(each.takes - 48ms);
        EXPECT_EQ(value.value(), 20.0);
        EXPECT_FALSE(value.isMoving());
        EXPECT_GT(moves, 2);
    }

    // A change of mind turns it round from where it is, without a jump.
    test::TestDesign design;
    MotionValue value(design.context, 0, {});
    value.moveTo(100, NemiMotion::settle);
    design.timers.advance(64ms);
    const double turned = value.value();
    value.moveTo(0, NemiMotion::settle);
    EXPECT_EQ(value.value(), turned);
    design.timers.advance(16ms);
    EXPECT_LT(value.value(), turned);
    value.setAt(42);
    EXPECT_EQ(value.value(), 42.0);
    EXPECT_FALSE(value.isMoving());
    EXPECT_EQ(design.timers.pending(), 0U);
}

TEST(EntranceMotion, APartBroughtInGrowsAsItFadesAndOneRetiredShrinksOutAndIsDeleted)
{
    QApplication& app = test::designApplication();
    static_cast<void>(app);
    const struct {
        const char* name;
        EntranceMotion::Look look;
        bool reduces;
        double firstScale;
    } cases[] = {
        {"grows and fades", EntranceMotion::Look::growsAndFades, false, 0.9},
        {"only fades", EntranceMotion::Look::fades, false, 1.0},
        {"reduced motion: only fades", EntranceMotion::Look::growsAndFades, true, 1.0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        test::TestDesign design;
        design.accessibility.reduces = each.reduces;
        QWidget host;
        host.resize(200, 200);
        host.show();
        QPointer<QWidget> part = new Swatch(Qt::red);
        part->setParent(&host);
        part->show();
        const auto effect = [&] { return dynamic_cast<TransitionEffect*>(part->graphicsEffect()); };

        EntranceMotion::bringIn(design.context, *part, NemiMotion::settle, each.look);
        ASSERT_NE(effect(), nullptr);
        EXPECT_EQ(effect()->opacity(), 0.0);
        EXPECT_DOUBLE_EQ(effect()->scale(), each.firstScale);
        design.timers.advance(48ms);
        ASSERT_NE(effect(), nullptr);
        EXPECT_GT(effect()->opacity(), 0.0);
        EXPECT_LT(effect()->opacity(), 1.0);
        EXPECT_EQ(effect()->scale() < 1.0, each.firstScale < 1.0);
        design.timers.advance(2s);
        EXPECT_EQ(effect(), nullptr) << "at rest it draws directly";

        EntranceMotion::retire(design.context, part, NemiMotion::settle, each.look);
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->testAttribute(Qt::WA_TransparentForMouseEvents));
        design.timers.advance(48ms);
        ASSERT_NE(part, nullptr);
        EXPECT_LT(effect()->opacity(), 1.0);
        design.timers.advance(2s);
        EXPECT_EQ(part, nullptr) << "deleted once gone";
        EXPECT_EQ(design.timers.pending(), 0U);
    }

    // A part nobody sees goes at once.
    test::TestDesign design;
    QPointer<QWidget> hidden = new Swatch(Qt::red);
    EntranceMotion::retire(design.context, hidden, NemiMotion::settle);
    EXPECT_EQ(hidden, nullptr);
}

TEST(LookCrossfade, TheOldLookFadesOutOverTheNewOneAndAViewOffScreenChangesAtOnce)
{
    QApplication& app = test::designApplication();
    static_cast<void>(app);
    test::TestDesign design;
    QWidget host;
    host.resize(100, 100);
    auto* swatch = new Swatch(Qt::red);
    swatch->setParent(&host);
    host.show();
    LookCrossfade look(design.context, *swatch, NemiMotion::morph);
    const auto centre = [&] { return swatch->grab().toImage().pixelColor(20, 20); };

    look.change([&] { swatch->setColour(Qt::blue); });
    ASSERT_NE(look.fading(), nullptr);
    EXPECT_EQ(look.fading()->opacity(), 1.0);
    EXPECT_EQ(centre(), QColor(Qt::red)) << "it starts as it was";
    design.timers.advance(48ms);
    const QColor middle = centre();
    EXPECT_GT(middle.blue(), 0);
    EXPECT_GT(middle.red(), 0);
    design.timers.advance(2s);
    EXPECT_EQ(look.fading(), nullptr);
    EXPECT_EQ(centre(), QColor(Qt::blue));

    // Changed again mid-way, it fades from the blend it showed.
    look.change([&] { swatch->setColour(Qt::green); });
    design.timers.advance(32ms);
    look.change([&] { swatch->setColour(Qt::red); });
    EXPECT_GT(centre().green(), 0) << "the blend is the old look";
    design.timers.advance(2s);
    EXPECT_EQ(centre(), QColor(Qt::red));

    host.hide();
    look.change([&] { swatch->setColour(Qt::blue); });
    EXPECT_EQ(look.fading(), nullptr) << "nobody sees it change";
    EXPECT_EQ(design.timers.pending(), 0U);
}

} // namespace
} // namespace nemi
