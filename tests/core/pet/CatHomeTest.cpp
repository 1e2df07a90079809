#include "core/pet/CatHome.h"
#include "core/pet/CatSize.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace nemi {
namespace {

ScreenDesc homeScreen(std::int64_t id, Rect frame, double dock = 0, double panel = 0)
{
    return {id, frame, {frame.x, frame.y + dock, frame.w, frame.h - dock - panel}};
}

CatHomeRules::DisplayUuid uuids(std::map<std::int64_t, QString> table)
{
    return [table](std::int64_t id) -> std::optional<QString> {
        const auto found = table.find(id);
        if (found == table.end())
            return std::nullopt;
        return found->second;
    };
}

const auto displays = uuids({{1, QStringLiteral("A")}, {2, QStringLiteral("B")}});
// Screen B is listed second but sits at the origin, so it is the primary one.
const std::vector<ScreenDesc> homeScreens = {
    homeScreen(1, {-1440, 0, 1440, 900}, 0, 25),
    homeScreen(2, {0, 0, 1920, 1080}, 70, 25),
};

TEST(CatHomeRules, PrimaryIsTheScreenAtTheOrigin)
{
    EXPECT_EQ(CatHomeRules::primary(homeScreens)->id, 2);
    EXPECT_EQ(CatHomeRules::primary({homeScreens[0]})->id, 1);
    EXPECT_FALSE(CatHomeRules::primary({}).has_value());
    EXPECT_EQ(CatHomeRules::fallback(homeScreens), (HomeSpot{{960, 70}, Facing::right}));
    EXPECT_EQ(CatHomeRules::fallback({}), (HomeSpot{{500, 100}, Facing::right}));
}

TEST(CatHomeRules, ResolvesASavedHome)
{
    const struct {
        const char* name;
        std::optional<CatHome> home;
        std::vector<ScreenDesc> screens;
        HomeSpot spot;
    } cases[] = {
        {"floor follows a grown dock", CatHome{QStringLiteral("B"), 400, 40, true, Facing::left}, homeScreens,
            {{400, 70}, Facing::left}},
        {"kept inside the right edge", CatHome{QStringLiteral("A"), -10, 300, false, Facing::left}, homeScreens,
            {{-30, 300}, Facing::left}},
        {"above the visible top", CatHome{QStringLiteral("A"), -700, 890, false, Facing::right}, homeScreens,
            {{-700, 875}, Facing::right}},
        {"narrow screen gives its centre", CatHome{QStringLiteral("C"), 20, 0, true, Facing::left},
            {homeScreen(3, {0, 0, 50, 900})}, {{25, 0}, Facing::left}},
        {"unknown display", CatHome{QStringLiteral("Z"), 400, 40, true, Facing::left}, homeScreens,
            {{960, 70}, Facing::right}},
        {"point outside the display", CatHome{QStringLiteral("A"), 400, 40, true, Facing::left}, homeScreens,
            {{960, 70}, Facing::right}},
        {"no home", std::nullopt, homeScreens, {{960, 70}, Facing::right}},
    };
    const auto withNarrow = uuids({{1, QStringLiteral("A")}, {2, QStringLiteral("B")}, {3, QStringLiteral("C")}});
    for (const auto& c : cases)
        EXPECT_EQ(CatHomeRules::resolve(c.home, c.screens, withNarrow, 30), c.spot) << c.name;
}

TEST(CatHomeRules, MakesAHomeFromTheFeet)
{
    EXPECT_EQ(CatHomeRules::home({100, 71.5}, Facing::left, homeScreens, displays),
        (CatHome{QStringLiteral("B"), 100, 70, true, Facing::left}));
    EXPECT_EQ(CatHomeRules::home({100, 71.6}, Facing::left, homeScreens, displays),
        (CatHome{QStringLiteral("B"), 100, 71.6, false, Facing::left}));
    EXPECT_EQ(CatHomeRules::home({-3000, 0}, Facing::right, homeScreens, displays),
        (CatHome{QStringLiteral("A"), -3000, 0, true, Facing::right}));
    EXPECT_FALSE(CatHomeRules::home({100, 70}, Facing::left, homeScreens, uuids({})).has_value());
    EXPECT_FALSE(CatHomeRules::home({100, 70}, Facing::left, {}, displays).has_value());
}

QJsonValue homeJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(CatHome, JsonRoundTripAndStrictFacing)
{
    const CatHome home{QStringLiteral("B"), 12.5, 70, true, Facing::left};
    EXPECT_EQ(CatHome::decode(home.toJson()), home);
    EXPECT_EQ(CatHome::decode(homeJson(R"({"facing":"right","display":"A","x":1,"y":2,"onFloor":false,"extra":1})")),
        (CatHome{QStringLiteral("A"), 1, 2, false, Facing::right}));
    for (const char* bad : {R"({"display":"A","x":1,"y":2,"onFloor":true})",
             R"({"display":"A","x":1,"y":2,"onFloor":true,"facing":"up"})",
             R"({"display":"A","x":"1","y":2,"onFloor":true,"facing":"left"})"})
        EXPECT_FALSE(CatHome::decode(homeJson(bad)).has_value()) << bad;
}

TEST(CatSize, NearestMultiplier)
{
    const struct {
        double multiplier;
        CatSize size;
    } cases[] = {
        {1.3, CatSize::large},
        {2.0, CatSize::xlarge},
        {0.5, CatSize::small},
        {1.125, CatSize::regular},
        {0, CatSize::regular},
        {-1, CatSize::regular},
        {std::numeric_limits<double>::quiet_NaN(), CatSize::regular},
        {std::numeric_limits<double>::infinity(), CatSize::regular},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatSizes::nearest(c.multiplier), c.size) << c.multiplier;
    EXPECT_NEAR(physicsScale(CatSize::xlarge), 1.7679, 1e-4);
    EXPECT_EQ(height(CatSize::small), 112.2);
    EXPECT_EQ(height(CatSize::regular), 132);
    EXPECT_EQ(height(CatSize::large), 165);
    EXPECT_EQ(height(CatSize::xlarge), 198);
    EXPECT_EQ(title(CatSize::xlarge), QStringLiteral("Huge"));
    EXPECT_EQ(fromRaw<CatSize>(QStringLiteral("xlarge")), CatSize::xlarge);
}

} // namespace
} // namespace nemi
