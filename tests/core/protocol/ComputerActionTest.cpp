#include "core/protocol/ComputerAction.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

JSONObject args(const QString& text)
{
    auto decoded = decodeJSONObject(text.toUtf8());
    EXPECT_TRUE(decoded.has_value()) << text.toStdString();
    return decoded.value_or(JSONObject{});
}

Result<ComputerAction, ComputerActionError> parse(const QString& text)
{
    return ComputerAction::parse(args(text));
}

QString messageOf(const QString& text)
{
    const auto action = parse(text);
    return action ? QStringLiteral("<parsed>") : action.error().message;
}

const QString M4 = QStringLiteral("region must be [x0, y0, x1, y1], four whole pixel numbers");
const QString M5 = QStringLiteral("region must have x0 < x1 and y0 < y1");
const QString M9 = QStringLiteral("text must be modifier keys from shift, ctrl, alt, cmd joined by +");
const QString M10 = QStringLiteral("scroll_direction must be up, down, left or right");
const QString M11 = QStringLiteral("scroll_amount must be a whole number from 1 to 100");
const QString M12 = QStringLiteral("text must be 1 to 4000 characters");
const QString M13 = QStringLiteral("text must be a key or key combination, 1 to 64 characters");
const QString M14 = QStringLiteral("repeat must be a whole number from 1 to 100");
const QString M15 = QStringLiteral("duration must be more than 0 and at most 10 seconds");

TEST(ComputerAction, ParsesEachActionWithItsKeys)
{
    using A = ComputerAction;
    const struct {
        QString text;
        ComputerAction expected;
    } cases[] = {
        {QStringLiteral(R"({"action":"screenshot"})"), {A::Screenshot{}}},
        {QStringLiteral(R"({"action":"screenshot","display":null})"), {A::Screenshot{}}},
        {QStringLiteral(R"({"action":"screenshot","display":4294967295})"), {A::Screenshot{4294967295}}},
        {QStringLiteral(R"({"action":"zoom","region":[0,0,1280,800]})"), {A::Zoom{{0, 0, 1280, 800}}}},
        {QStringLiteral(R"({"action":"cursor_position","coordinate":"ignored"})"), {A::CursorPosition{}}},
        {QStringLiteral(R"({"action":"mouse_move","coordinate":[1.0,2.0]})"), {A::MouseMove{{1, 2}}}},
        {QStringLiteral(R"({"action":"left_click"})"), {A::Click{ClickKind::left, std::nullopt, {}}}},
        {QStringLiteral(R"({"action":"left_click","coordinate":null,"text":null})"),
            {A::Click{ClickKind::left, std::nullopt, {}}}},
        {QStringLiteral(R"({"action":"double_click","coordinate":[65535,0],"text":"cmd+shift+super"})"),
            {A::Click{ClickKind::double_, PixelPoint{65535, 0}, {KeyModifier::shift, KeyModifier::cmd}}}},
        {QStringLiteral(R"({"action":"triple_click","text":"alt+ctrl+alt"})"),
            {A::Click{ClickKind::triple, std::nullopt, {KeyModifier::ctrl, KeyModifier::alt}}}},
        {QStringLiteral(R"({"action":"left_click_drag","start_coordinate":[1,2],"coordinate":[3,4]})"),
            {A::Drag{{1, 2}, {3, 4}, {}}}},
        {QStringLiteral(R"({"action":"left_mouse_down"})"), {A::MouseDown{}}},
        {QStringLiteral(R"({"action":"left_mouse_up"})"), {A::MouseUp{}}},
        {QStringLiteral(R"({"action":"scroll","scroll_direction":"left","scroll_amount":100,"coordinate":[5,6],"text":"shift"})"),
            {A::Scroll{ScrollDirection::left, 100, PixelPoint{5, 6}, {KeyModifier::shift}}}},
        {QStringLiteral(R"({"action":"type","text":"héllo"})"), {A::Type{QString::fromUtf8("héllo")}}},
        {QStringLiteral(R"({"action":"key","text":"cmd+c"})"), {A::Key{QStringLiteral("cmd+c"), 1}}},
        {QStringLiteral(R"({"action":"key","text":"Return","repeat":null})"), {A::Key{QStringLiteral("Return"), 1}}},
        {QStringLiteral(R"({"action":"key","text":"Tab","repeat":100})"), {A::Key{QStringLiteral("Tab"), 100}}},
        {QStringLiteral(R"({"action":"hold_key","text":"shift","duration":0.5})"),
            {A::HoldKey{QStringLiteral("shift"), 0.5}}},
        {QStringLiteral(R"({"action":"wait","duration":10})"), {A::Wait{10}}},
    };
    for (const auto& c : cases) {
        const auto action = parse(c.text);
        ASSERT_TRUE(action.has_value()) << c.text.toStdString() << ": " << action.error().message.toStdString();
        EXPECT_EQ(*action, c.expected) << c.text.toStdString();
        EXPECT_EQ(JSONValue(rawValue(action->name())), args(c.text).at(QStringLiteral("action")));
    }
}

TEST(ComputerAction, RefusesWithTheMessageOfTheFirstBadKey)
{
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {QStringLiteral(R"({})"), QStringLiteral("missing action")},
        {QStringLiteral(R"({"action":null})"), QStringLiteral("missing action")},
        {QStringLiteral(R"({"action":3})"), QStringLiteral("missing action")},
        {QStringLiteral(R"({"action":"Left_click"})"), QStringLiteral("unknown action Left_click")},
        {QStringLiteral(R"({"action":"%1"})").arg(QString(50, QLatin1Char('z'))),
            QStringLiteral("unknown action ") + QString(40, QLatin1Char('z'))},
        {QStringLiteral(R"({"action":"screenshot","display":4294967296})"), QStringLiteral("display must be a display id")},
        {QStringLiteral(R"({"action":"screenshot","display":-1})"), QStringLiteral("display must be a display id")},
        {QStringLiteral(R"({"action":"zoom"})"), M4},
        {QStringLiteral(R"({"action":"zoom","region":[0,0,10]})"), M4},
        {QStringLiteral(R"({"action":"zoom","region":[10,10,10,20]})"), M5},
        {QStringLiteral(R"({"action":"mouse_move"})"), QStringLiteral("coordinate is required")},
        {QStringLiteral(R"({"action":"left_click_drag","coordinate":[1,2]})"),
            QStringLiteral("start_coordinate is required")},
        {QStringLiteral(R"({"action":"left_click_drag","start_coordinate":[1,2]})"),
            QStringLiteral("coordinate is required")},
        {QStringLiteral(R"({"action":"mouse_move","coordinate":[65536,0]})"),
            QStringLiteral("coordinate is out of range: x and y run from 0 to 65535")},
        {QStringLiteral(R"({"action":"left_click","coordinate":[99999,5]})"),
            QStringLiteral("coordinate is out of range: x and y run from 0 to 65535")},
        {QStringLiteral(R"({"action":"zoom","region":[0,0,70000,10]})"),
            QStringLiteral("region is out of range: each number runs from 0 to 65535")},
        {QStringLiteral(R"({"action":"left_click","coordinate":[1.5,0]})"),
            QStringLiteral("coordinate must be [x, y], two whole pixel numbers")},
        {QStringLiteral(R"({"action":"left_click","coordinate":["1",0]})"),
            QStringLiteral("coordinate must be [x, y], two whole pixel numbers")},
        {QStringLiteral(R"({"action":"left_click","coordinate":[1,2,3]})"),
            QStringLiteral("coordinate must be [x, y], two whole pixel numbers")},
        {QStringLiteral(R"({"action":"left_click_drag","start_coordinate":"a","coordinate":[1,2]})"),
            QStringLiteral("start_coordinate must be [x, y], two whole pixel numbers")},
        {QStringLiteral(R"({"action":"left_click","text":3})"), QStringLiteral("text must be modifier keys")},
        {QStringLiteral(R"({"action":"left_click","text":""})"), M9},
        {QStringLiteral(R"({"action":"left_click","text":"shift+"})"), M9},
        {QStringLiteral(R"({"action":"left_click","text":"+shift"})"), M9},
        {QStringLiteral(R"({"action":"left_click","text":"Shift"})"), M9},
        {QStringLiteral(R"({"action":"scroll","scroll_direction":"sideways"})"), M10},
        {QStringLiteral(R"({"action":"scroll","scroll_amount":3})"), M10},
        {QStringLiteral(R"({"action":"scroll","scroll_direction":"up"})"), M11},
        {QStringLiteral(R"({"action":"scroll","scroll_direction":"up","scroll_amount":0})"), M11},
        {QStringLiteral(R"({"action":"scroll","scroll_direction":"up","scroll_amount":101})"), M11},
        {QStringLiteral(R"({"action":"scroll","scroll_direction":"up","scroll_amount":1,"coordinate":[-1,0]})"),
            QStringLiteral("coordinate is out of range: x and y run from 0 to 65535")},
        {QStringLiteral(R"({"action":"type"})"), M12},
        {QStringLiteral(R"({"action":"type","text":""})"), M12},
        {QStringLiteral(R"({"action":"type","text":5})"), M12},
        {QStringLiteral(R"({"action":"key"})"), M13},
        {QStringLiteral(R"({"action":"key","text":"%1"})").arg(QString(65, QLatin1Char('k'))), M13},
        {QStringLiteral(R"({"action":"key","text":"a","repeat":0})"), M14},
        {QStringLiteral(R"({"action":"key","text":"a","repeat":101})"), M14},
        {QStringLiteral(R"({"action":"key","text":"a","repeat":2.5})"), M14},
        {QStringLiteral(R"({"action":"hold_key","duration":1})"), M13},
        {QStringLiteral(R"({"action":"hold_key","text":"a"})"), M15},
        {QStringLiteral(R"({"action":"wait","duration":0})"), M15},
        {QStringLiteral(R"({"action":"wait","duration":-1})"), M15},
        {QStringLiteral(R"({"action":"wait","duration":10.5})"), M15},
        {QStringLiteral(R"({"action":"wait","duration":"1"})"), M15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf(c.text), c.message) << c.text.toStdString();
    }
}

TEST(ComputerAction, CountsTextLengthsInUnicodeScalars)
{
    const QString family = QString::fromUtf8("👨‍👩‍👧"); // five scalars, one character
    EXPECT_EQ(messageOf(QStringLiteral(R"({"action":"type","text":"%1"})").arg(QString(4000, QLatin1Char('a')))),
        QStringLiteral("<parsed>"));
    EXPECT_EQ(messageOf(QStringLiteral(R"({"action":"type","text":"%1"})").arg(QString(4001, QLatin1Char('a')))), M12);
    EXPECT_EQ(messageOf(QStringLiteral(R"({"action":"type","text":"%1"})").arg(QString(3996, QLatin1Char('a')) + family)),
        M12);
    EXPECT_EQ(messageOf(QStringLiteral(R"({"action":"type","text":"%1"})").arg(QString(3995, QLatin1Char('a')) + family)),
        QStringLiteral("<parsed>"));
    // 64 scalars of astral characters are 128 UTF-16 units and still fit.
    QString chord;
    for (int i = 0; i < 64; ++i) {
        chord += QString::fromUtf8("🐱");
    }
    EXPECT_EQ(messageOf(QStringLiteral(R"({"action":"key","text":"%1"})").arg(chord)), QStringLiteral("<parsed>"));
    EXPECT_EQ(messageOf(QStringLiteral(R"({"action":"%1"})").arg(QString(39, QLatin1Char('z')) + chord)),
        QStringLiteral("unknown action ") + QString(39, QLatin1Char('z')) + QString::fromUtf8("🐱"));
}

TEST(ComputerAction, FitsAScreenshotOfAGivenSize)
{
    const struct {
        const char* text;
        bool fits;
    } cases[] = {
        {R"({"action":"zoom","region":[0,0,1280,800]})", true},
        {R"({"action":"zoom","region":[0,0,1281,800]})", false},
        {R"({"action":"left_click","coordinate":[1280,10]})", false},
        {R"({"action":"left_click","coordinate":[1279,799]})", true},
        {R"({"action":"left_click","coordinate":[10,800]})", false},
        {R"({"action":"left_click"})", true},
        {R"({"action":"left_click_drag","start_coordinate":[1,1],"coordinate":[2000,1]})", false},
        {R"({"action":"scroll","scroll_direction":"down","scroll_amount":3,"coordinate":[5,5]})", true},
        {R"({"action":"type","text":"hello"})", true},
    };
    for (const auto& c : cases) {
        const auto action = parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(action.has_value()) << c.text;
        EXPECT_EQ(action->fits(1280, 800), c.fits) << c.text;
    }
    const auto drag = parse(QStringLiteral(R"({"action":"left_click_drag","start_coordinate":[1,2],"coordinate":[3,4]})"));
    EXPECT_EQ(drag->points(), (std::vector<PixelPoint>{{1, 2}, {3, 4}}));
}

TEST(ComputerAction, WritesBackArgumentsThatParseToTheSameAction)
{
    const char* texts[] = {
        R"({"action":"screenshot"})",
        R"({"action":"screenshot","display":7})",
        R"({"action":"zoom","region":[1,2,300,400]})",
        R"({"action":"cursor_position"})",
        R"({"action":"mouse_move","coordinate":[3,4]})",
        R"({"action":"left_click"})",
        R"({"action":"right_click","coordinate":[3,4]})",
        R"({"action":"middle_click","text":"ctrl"})",
        R"({"action":"double_click","coordinate":[0,0],"text":"super+alt+shift"})",
        R"({"action":"triple_click"})",
        R"({"action":"left_click_drag","start_coordinate":[1,2],"coordinate":[3,4],"text":"alt"})",
        R"({"action":"left_mouse_down"})",
        R"({"action":"left_mouse_up"})",
        R"({"action":"scroll","scroll_direction":"up","scroll_amount":5})",
        R"({"action":"scroll","scroll_direction":"right","scroll_amount":5,"coordinate":[9,9],"text":"shift"})",
        R"({"action":"type","text":"hi there"})",
        R"({"action":"key","text":"ctrl+a"})",
        R"({"action":"key","text":"Down","repeat":3})",
        R"({"action":"hold_key","text":"space","duration":2.5})",
        R"({"action":"wait","duration":0.25})",
    };
    for (const char* text : texts) {
        const auto action = parse(QString::fromUtf8(text));
        ASSERT_TRUE(action.has_value()) << text;
        const auto again = ComputerAction::parse(action->args());
        ASSERT_TRUE(again.has_value()) << text;
        EXPECT_EQ(*again, *action) << text;
    }
    EXPECT_EQ(parse(QStringLiteral(R"({"action":"key","text":"a","repeat":1})"))->args(),
        (JSONObject{{QStringLiteral("action"), QStringLiteral("key")}, {QStringLiteral("text"), QStringLiteral("a")}}));
    EXPECT_EQ(parse(QStringLiteral(R"({"action":"left_click","text":"cmd+super+shift"})"))->args().at(QStringLiteral("text")),
        JSONValue(QStringLiteral("shift+cmd")));
}

TEST(ComputerAction, CanonicallyEquivalentTextsAreEqual)
{
    const ComputerAction composed{ComputerAction::Type{QString::fromUtf8("caf\u00e9")}};
    const ComputerAction decomposed{ComputerAction::Type{QString::fromUtf8("cafe\u0301")}};
    EXPECT_EQ(composed, decomposed);
    EXPECT_NE(composed, (ComputerAction{ComputerAction::Type{QStringLiteral("cafe")}}));
}

} // namespace
} // namespace nemi
