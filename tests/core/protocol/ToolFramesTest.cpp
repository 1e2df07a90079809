#include "core/protocol/ComputerStatus.h"
#include "core/protocol/DeviceHello.h"
#include "core/protocol/PixelGeometry.h"
#include "core/protocol/ToolOutcome.h"
#include "core/protocol/ToolProgress.h"
#include "core/protocol/ToolResult.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

JSONValue value(const char* text)
{
    auto decoded = decodeJSONObject(QByteArray("{\"v\":") + text + "}");
    EXPECT_TRUE(decoded.has_value()) << text;
    return decoded ? decoded->at(QStringLiteral("v")) : JSONValue();
}

TEST(ToolOutcome, RawValuesAndTheCodesThatEndATask)
{
    EXPECT_EQ(allCases<ToolOutcome>.size(), 17u);
    EXPECT_EQ(fromRaw<ToolOutcome>(QStringLiteral("needs_permission")), ToolOutcome::needsPermission);
    EXPECT_EQ(fromRaw<ToolOutcome>(QStringLiteral("stale")), ToolOutcome::stale);
    for (const char* text : {"needsPermission", "NEEDS_PERMISSION", ""}) {
        EXPECT_FALSE(fromRaw<ToolOutcome>(QString::fromLatin1(text)).has_value()) << text;
    }
    QStringList ending;
    for (const ToolOutcome outcome : allCases<ToolOutcome>) {
        EXPECT_EQ(fromRaw<ToolOutcome>(rawValue(outcome)), outcome);
        EXPECT_EQ(isOK(outcome), outcome == ToolOutcome::ok);
        if (endsTask(outcome)) {
            ending.append(rawValue(outcome));
        }
    }
    EXPECT_EQ(ending.join(QLatin1Char(' ')),
        QStringLiteral("cancelled denied needs_permission computer_off offline takeover_paused"));
}

TEST(ToolResult, WireFormCutsTheOutputAndLeavesOutAbsentFields)
{
    ToolResult result{QStringLiteral("c1"), false, QString(8001, QLatin1Char('x'))};
    JSONObject wire = result.wire();
    EXPECT_EQ(wire, (JSONObject{{QStringLiteral("id"), QStringLiteral("c1")}, {QStringLiteral("ok"), false},
                        {QStringLiteral("output"), QString(8000, QLatin1Char('x'))}}));
    EXPECT_EQ(result.output.size(), 8001); // the record keeps its full text

    result.output = QString(7999, QLatin1Char('x')) + QString::fromUtf8("😀");
    EXPECT_EQ(result.wire().at(QStringLiteral("output")), JSONValue(result.output)); // 8000 scalars, 8001 units
    result.output += QString::fromUtf8("😀");
    EXPECT_EQ(result.wire().at(QStringLiteral("output")),
        JSONValue(QString(7999, QLatin1Char('x')) + QString::fromUtf8("😀")));

    result = ToolResult::withOutcome(QStringLiteral("c1"), ToolOutcome::ok, QStringLiteral("done"));
    result.cursor = PixelPoint{12, 34};
    result.settled = false;
    wire = result.wire();
    EXPECT_EQ(wire.at(QStringLiteral("ok")), JSONValue(true));
    EXPECT_EQ(wire.at(QStringLiteral("code")), JSONValue(QStringLiteral("ok")));
    EXPECT_EQ(wire.at(QStringLiteral("cursor")), JSONValue(JSONArray{12, 34}));
    EXPECT_EQ(wire.at(QStringLiteral("settled")), JSONValue(false));
    for (const char* key : {"image", "screen", "frontmost", "changed"}) {
        EXPECT_FALSE(wire.contains(QLatin1String(key))) << key;
    }
    EXPECT_FALSE(ToolResult::withOutcome(QStringLiteral("c"), ToolOutcome::failed, {}).ok);
}

TEST(ToolProgress, ClampsTheDeadlineExtension)
{
    EXPECT_EQ(ToolProgress(QStringLiteral("c"), ToolProgressState::running, 500).deadlineExtension, 300);
    EXPECT_EQ(ToolProgress(QStringLiteral("c"), ToolProgressState::running, -5).deadlineExtension, 0);
    EXPECT_EQ(ToolProgress(QStringLiteral("c"), ToolProgressState::pausedTakeover, 42).wire(),
        (JSONObject{{QStringLiteral("id"), QStringLiteral("c")}, {QStringLiteral("state"), QStringLiteral("paused_takeover")},
            {QStringLiteral("deadlineExtension"), 42}}));
    const ToolProgress read = ToolProgress::fromWire(
        JSONObject{{QStringLiteral("state"), QStringLiteral("paused")}, {QStringLiteral("deadlineExtension"), 900}});
    EXPECT_EQ(read, ToolProgress(QString(), ToolProgressState::running, 300));
}

TEST(PixelGeometry, PointsAndRegionsNeedWholeNumbersWithinRange)
{
    const struct {
        const char* text;
        std::optional<PixelPoint> point;
    } points[] = {
        {"[10,20]", PixelPoint{10, 20}},
        {"[1.0,2.0]", PixelPoint{1, 2}},
        {"[65535,0]", PixelPoint{65535, 0}},
        {"[10.5,20]", std::nullopt},
        {"[-1,0]", std::nullopt},
        {"[65536,0]", std::nullopt},
        {"[10]", std::nullopt},
        {"[1,2,3]", std::nullopt},
        {"[\"1\",2]", std::nullopt},
        {"{\"x\":1,\"y\":2}", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : points) {
        const JSONValue json = value(c.text);
        EXPECT_EQ(PixelPoint::fromJson(&json), c.point) << c.text;
    }
    EXPECT_FALSE(PixelPoint::fromJson(nullptr).has_value());

    const JSONValue zeros = value("[0,0,0,0]");
    const auto empty = PixelRegion::fromJson(&zeros);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    const JSONValue backwards = value("[10,20,5,30]");
    EXPECT_EQ(PixelRegion::fromJson(&backwards), (PixelRegion{10, 20, 5, 30}));
    const JSONValue short_ = value("[1,2,3]");
    EXPECT_FALSE(PixelRegion::fromJson(&short_).has_value());
    EXPECT_EQ(PixelRegion({1, 2, 3, 4}).json(), JSONValue(JSONArray{1, 2, 3, 4}));
}

TEST(ScreenMeta, ReadsOnlyCompleteGeometry)
{
    const ScreenMeta meta{2, 1280, 800, 2, -1440, 0, 640, 400, 5};
    const JSONValue json = meta.json();
    EXPECT_EQ(ScreenMeta::fromJson(&json), meta);
    for (const char* text : {R"({"display":2,"width":0,"height":800,"scale":2,"originX":0,"originY":0,"pointsWidth":1,"pointsHeight":1,"epoch":1})",
             R"({"display":2,"width":1,"height":1,"scale":2,"originX":0,"originY":0,"pointsWidth":1,"epoch":1})",
             R"({"display":2.5,"width":1,"height":1,"scale":2,"originX":0,"originY":0,"pointsWidth":1,"pointsHeight":1,"epoch":1})",
             R"({"display":2,"width":1,"height":1,"scale":"2","originX":0,"originY":0,"pointsWidth":1,"pointsHeight":1,"epoch":1})",
             "[]"}) {
        const JSONValue broken = value(text);
        EXPECT_FALSE(ScreenMeta::fromJson(&broken).has_value()) << text;
    }
}

TEST(DeviceHello, WireFormAndItsMirror)
{
    DeviceHello hello{QStringLiteral("d1"), false, false, {}, {}, std::nullopt};
    JSONObject wire = hello.wire();
    EXPECT_EQ(wire.at(QStringLiteral("screens")), JSONValue(JSONArray{}));
    EXPECT_FALSE(wire.contains(QStringLiteral("os")));
    EXPECT_EQ(wire.at(QStringLiteral("permissions")),
        JSONValue(JSONObject{{QStringLiteral("screenRecording"), QStringLiteral("denied")},
            {QStringLiteral("accessibility"), QStringLiteral("denied")}}));

    // Broken displays are left out; unknown permission states read as denied.
    auto read = decodeJSONObject(QByteArray(R"({"deviceId":"d","computer":true,
        "permissions":{"screenRecording":"granted","accessibility":"maybe"},
        "screens":[{"display":1,"pointsWidth":1280,"pointsHeight":800,"scale":1,"originX":0,"originY":0},
                   {"display":1.5,"pointsWidth":1,"pointsHeight":1,"scale":1,"originX":0,"originY":0},
                   "screen"],"os":"Linux Debian 12"})"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(DeviceHello::fromWire(*read),
        (DeviceHello{QStringLiteral("d"), true, false, {PermissionState::granted, PermissionState::denied},
            {DisplayInfo{1, 1280, 800, 1, 0, 0, false}}, QStringLiteral("Linux Debian 12")}));
}

TEST(ComputerStatus, KeepsTheFirstEightyScalarsOfItsLabel)
{
    EXPECT_EQ(ComputerStatus(QStringLiteral("t"), 1, 2, QString(100, QLatin1Char('a'))).label,
        QString(80, QLatin1Char('a')));
    EXPECT_EQ(ComputerStatus(QStringLiteral("t"), 1, 2, QString(80, QLatin1Char('a'))).label.size(), 80);
    EXPECT_EQ(fromRaw<ComputerTaskState>(QStringLiteral("cancelled")), ComputerTaskState::cancelled);
}

} // namespace
} // namespace nemi
