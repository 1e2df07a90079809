#include "overlay/ScreenMapping.h"

#include "support/overlay/X11Session.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(ScreenMapping, ThePrimaryHeightIsThatOfTheScreenAtTheOriginElseTheLowestBottom)
{
    EXPECT_EQ(ScreenMapping::primaryHeight({}), 0);
    EXPECT_EQ(ScreenMapping::primaryHeight({QRect(1440, 0, 1920, 1080), QRect(0, 0, 1440, 900)}), 900);
    EXPECT_EQ(ScreenMapping::primaryHeight({QRect(0, 100, 1440, 900), QRect(1440, 0, 1920, 1080)}), 1080);
}

TEST(ScreenMapping, FlipsQtGeometryIntoDesktopPoints)
{
    // A laptop at the origin and a taller screen to its right, its top 180 px higher.
    const QRect laptop(0, 0, 1440, 900);
    const QRect tall(1440, -180, 1920, 1080);
    const double height = ScreenMapping::primaryHeight({laptop, tall});

    EXPECT_EQ(ScreenMapping::describe(1, laptop, QRect(0, 30, 1440, 870), height),
        (ScreenDesc{1, Rect{0, 0, 1440, 900}, Rect{0, 0, 1440, 870}}));
    EXPECT_EQ(ScreenMapping::describe(2, tall, tall, height),
        (ScreenDesc{2, Rect{1440, 0, 1920, 1080}, Rect{1440, 0, 1920, 1080}}));

    EXPECT_EQ(ScreenMapping::toDesktop(QPointF(100, 0), height), (Vec2{100, 900}));
    EXPECT_EQ(ScreenMapping::toDesktop(QPointF(2000, -180), height), (Vec2{2000, 1080}));
    EXPECT_EQ(ScreenMapping::toGlobal(Vec2{2000, 1080}, height), QPointF(2000, -180));
}

class ScreenMappingOnX11 : public test::X11Test {};

TEST_F(ScreenMappingOnX11, DescribesTheRunningScreensAndKnowsThemAgain)
{
    const std::vector<ScreenDesc> screens = ScreenMapping::screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].id, 1);
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1920, 1080}));

    const std::optional<QString> identity = ScreenMapping::identity(1);
    ASSERT_TRUE(identity.has_value());
    EXPECT_FALSE(identity->isEmpty());
    EXPECT_EQ(identity, ScreenMapping::identity(*QGuiApplication::primaryScreen()));
    EXPECT_EQ(ScreenMapping::identity(0), std::nullopt);
    EXPECT_EQ(ScreenMapping::identity(2), std::nullopt);
}

} // namespace
} // namespace nemi
