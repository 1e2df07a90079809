#include "core/policy/GuardedAction.h"

#include <gtest/gtest.h>

#include <optional>

namespace nemi {
namespace {

GuardedAction computer(ComputerAction::Click click)
{
    return GuardedAction{GuardedAction::Computer{ComputerAction{std::move(click)}}};
}

TEST(GuardedActionTest, ClicksDragsAndPressesGetAPawStrike)
{
    struct Case {
        const char* what;
        GuardedAction action;
        std::optional<StrikeKind> kind;
    };
    const PixelPoint at{10, 20};
    const Case cases[] = {
        {"left click", computer({ClickKind::left, at, {}}), StrikeKind::click},
        {"right click with a modifier", computer({ClickKind::right, at, {KeyModifier::shift}}), StrikeKind::click},
        {"middle click where the pointer is", computer({ClickKind::middle, std::nullopt, {}}), StrikeKind::click},
        {"double click", computer({ClickKind::double_, at, {}}), StrikeKind::doubleClick},
        {"triple click", computer({ClickKind::triple, at, {}}), StrikeKind::doubleClick},
        {"drag", GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::Drag{at, {30, 40}, {}}}}},
         StrikeKind::click},
        {"mouse down", GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::MouseDown{}}}},
         StrikeKind::click},
        {"mouse up", GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::MouseUp{}}}}, std::nullopt},
        {"pointer move", GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::MouseMove{at}}}},
         std::nullopt},
        {"scroll", GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::Scroll{}}}}, std::nullopt},
        {"typing", GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::Type{QStringLiteral("hi")}}}},
         std::nullopt},
        {"screenshot", GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::Screenshot{}}}},
         std::nullopt},
        {"paste", GuardedAction{GuardedAction::PasteText{QStringLiteral("hi")}}, std::nullopt},
        {"link", GuardedAction{GuardedAction::OpenURL{QStringLiteral("https://example.org")}}, std::nullopt},
        {"app", GuardedAction{GuardedAction::OpenApp{QStringLiteral("Files"), QStringLiteral("org.gnome.Nautilus")}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.action.strikeKind(), c.kind) << c.what;
    }
}

GuardedAction parsed(const QString& tool, const JSONObject& args)
{
    auto action = GuardedAction::parse(tool, args);
    EXPECT_TRUE(action.has_value()) << (action ? "" : action.error().message.toStdString());
    return action.value_or(GuardedAction{GuardedAction::PasteText{}});
}

GuardedAction computerStep(ComputerAction::Type step)
{
    return GuardedAction{GuardedAction::Computer{ComputerAction{std::move(step)}}};
}

GuardedAction keyStep(const char* chord)
{
    return GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::Key{QString::fromUtf8(chord), 1}}}};
}

GuardedAction hold(const char* chord)
{
    return GuardedAction{
        GuardedAction::Computer{ComputerAction{ComputerAction::HoldKey{QString::fromUtf8(chord), 1.0}}}};
}

TEST(GuardedActionTest, ParsesTheFourComputerUseTools)
{
    const auto text = [](qsizetype scalars) { return JSONValue(QString(scalars, QLatin1Char('a'))); };
    const auto url = [](qsizetype scalars) {
        const QString start = QStringLiteral("https://example.org/");
        return JSONValue(start + QString(scalars - start.size(), QLatin1Char('x')));
    };
    const QString paste = QStringLiteral("paste_text");
    const QString open = QStringLiteral("open_url");
    const QString app = QStringLiteral("open_app");

    EXPECT_EQ(parsed(paste, {{QStringLiteral("text"), text(4000)}}),
        GuardedAction{GuardedAction::PasteText{QString(4000, QLatin1Char('a'))}});
    // Scalars are counted, not UTF-16 units.
    const QString emoji = QString::fromUcs4(std::u32string(4000, U'\U0001F600').c_str());
    EXPECT_EQ(parsed(paste, {{QStringLiteral("text"), JSONValue(emoji)}}), GuardedAction{GuardedAction::PasteText{emoji}});
    EXPECT_EQ(parsed(open, {{QStringLiteral("url"), url(2048)}}).toolName(), open);
    const GuardedAction byID{GuardedAction::OpenApp{std::nullopt, QStringLiteral("org.mozilla.firefox")}};
    EXPECT_EQ(parsed(app, {{QStringLiteral("name"), JSONValue(QString())},
                  {QStringLiteral("bundle_id"), JSONValue(QStringLiteral("org.mozilla.firefox"))}}),
        byID);
    const GuardedAction byName{GuardedAction::OpenApp{QStringLiteral("Files"), std::nullopt}};
    EXPECT_EQ(parsed(app, {{QStringLiteral("name"), JSONValue(QStringLiteral("Files"))}}), byName);
    EXPECT_EQ(parsed(QStringLiteral("computer"), {{QStringLiteral("action"), JSONValue(QStringLiteral("wait"))},
                                                     {QStringLiteral("duration"), JSONValue(1)}}),
        GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::Wait{1.0}}}});

    const QString textMessage = QStringLiteral("text must be 1 to 4000 characters");
    struct RefusedCall {
        QString tool;
        JSONObject args;
        QString message;
    };
    const RefusedCall refusals[] = {
        {paste, {{QStringLiteral("text"), text(4001)}}, textMessage},
        {paste, {{QStringLiteral("text"), JSONValue(QString())}}, textMessage},
        {paste, {{QStringLiteral("text"), JSONValue(12)}}, textMessage},
        {paste, {}, textMessage},
        {open, {{QStringLiteral("url"), url(2049)}}, QStringLiteral("url must be 1 to 2048 characters")},
        {open, {{QStringLiteral("url"), JSONValue(true)}}, QStringLiteral("url must be 1 to 2048 characters")},
        {app, {{QStringLiteral("name"), JSONValue(3)}}, QStringLiteral("open_app needs name or bundle_id")},
        {app, {{QStringLiteral("name"), JSONValue(QString())}, {QStringLiteral("bundle_id"), JSONValue()}},
            QStringLiteral("open_app needs name or bundle_id")},
        {QStringLiteral("Computer"), {}, QStringLiteral("unknown tool Computer")},
        {QString(50, QLatin1Char('t')), {}, QStringLiteral("unknown tool ") + QString(40, QLatin1Char('t'))},
        // The computer action's own refusal passes through.
        {QStringLiteral("computer"), {{QStringLiteral("action"), JSONValue(QStringLiteral("fly"))}},
            ComputerAction::parse({{QStringLiteral("action"), JSONValue(QStringLiteral("fly"))}}).error().message},
    };
    for (const RefusedCall& r : refusals) {
        const auto action = GuardedAction::parse(r.tool, r.args);
        ASSERT_FALSE(action.has_value()) << r.message.toStdString();
        EXPECT_EQ(action.error().message, r.message);
    }
}

TEST(GuardedActionTest, TellsWhereAStepActsAndWhatItTypes)
{
    {
        const PixelPoint a{1, 2};
        const PixelPoint b{3, 4};
        using C = ComputerAction;
        const auto pointer = PointTarget::pointer();
        struct Case {
            const char* what;
            ComputerAction action;
            std::vector<PointTarget> targets;
        };
        const Case cases[] = {
            {"move", {C::MouseMove{a}}, {PointTarget::at(a)}},
            {"click at a point", {C::Click{ClickKind::left, a, {}}}, {PointTarget::at(a)}},
            {"click where the pointer is", {C::Click{ClickKind::right, std::nullopt, {}}}, {pointer}},
            {"drag", {C::Drag{a, b, {}}}, {PointTarget::at(a), PointTarget::at(b)}},
            {"scroll at a point", {C::Scroll{ScrollDirection::up, 3, b, {}}}, {PointTarget::at(b)}},
            {"scroll where the pointer is", {C::Scroll{}}, {pointer}},
            {"mouse down", {C::MouseDown{}}, {pointer}},
            {"mouse up", {C::MouseUp{}}, {pointer}},
            {"screenshot", {C::Screenshot{}}, {}},
            {"zoom", {C::Zoom{{0, 0, 10, 10}}}, {}},
            {"type", {C::Type{QStringLiteral("x")}}, {}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(GuardedAction{GuardedAction::Computer{c.action}}.targets(), c.targets) << c.what;
        }
        EXPECT_TRUE(GuardedAction{GuardedAction::OpenURL{QStringLiteral("https://example.org")}}.targets().empty());
    }
    {
        const auto type = computerStep(ComputerAction::Type{QStringLiteral("hello")});
        const GuardedAction paste{GuardedAction::PasteText{QStringLiteral("pasted")}};
        const GuardedAction wait{GuardedAction::Computer{ComputerAction{ComputerAction::Wait{1}}}};
        const GuardedAction app{GuardedAction::OpenApp{QStringLiteral("Files"), std::nullopt}};
        struct Case {
            const char* what;
            GuardedAction action;
            std::optional<QString> typedText;
            std::optional<QString> typedPiece;
            bool needsFocus;
            bool observes;
        };
        const Case cases[] = {
            {"type", type, QStringLiteral("hello"), QStringLiteral("hello"), true, false},
            {"paste", paste, QStringLiteral("pasted"), QStringLiteral("pasted"), true, false},
            {"a", keyStep("a"), std::nullopt, QStringLiteral("a"), true, false},
            {"capital A", keyStep("A"), std::nullopt, QStringLiteral("A"), true, false},
            {"accented letter", keyStep("e\xcc\x81"), std::nullopt, QString::fromUtf8("e\xcc\x81"), true, false},
            {"shift+a", keyStep("shift+a"), std::nullopt, std::nullopt, true, false},
            {"Return", keyStep("Return"), std::nullopt, QStringLiteral("\n"), true, false},
            {"KP_Enter", keyStep("KP_Enter"), std::nullopt, QStringLiteral("\n"), true, false},
            {"Tab", keyStep("Tab"), std::nullopt, QStringLiteral("\n"), true, false},
            {"space", keyStep("space"), std::nullopt, QStringLiteral(" "), true, false},
            {"Escape", keyStep("Escape"), std::nullopt, std::nullopt, true, false},
            {"modifiers alone", keyStep("shift"), std::nullopt, std::nullopt, true, false},
            {"a chord that does not parse", keyStep("foo+a"), std::nullopt, std::nullopt, true, false},
            {"held a", hold("a"), std::nullopt, std::nullopt, true, false},
            {"wait", wait, std::nullopt, std::nullopt, false, true},
            {"cursor position", GuardedAction{GuardedAction::Computer{ComputerAction{ComputerAction::CursorPosition{}}}},
                std::nullopt, std::nullopt, false, true},
            {"click", computer({ClickKind::left, PixelPoint{1, 1}, {}}), std::nullopt, std::nullopt, false, false},
            {"app", app, std::nullopt, std::nullopt, false, false},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(c.action.typedText(), c.typedText) << c.what;
            EXPECT_EQ(c.action.typedPiece(), c.typedPiece) << c.what;
            EXPECT_EQ(c.action.needsFocusedElement(), c.needsFocus) << c.what;
            EXPECT_EQ(c.action.isObservation(), c.observes) << c.what;
        }
    }
}

TEST(GuardedActionTest, TellsWhetherAStepCouldPressTheFocusedControlOrPaste)
{
    struct Case {
        const char* what;
        GuardedAction action;
        bool pressesButton; // the focus is a button
        bool pressesField; // the focus is a text field
        bool pastes;
    };
    const auto type = [](const char* text) { return computerStep(ComputerAction::Type{QString::fromUtf8(text)}); };
    const Case cases[] = {
        {"two words", type("two words"), true, false, false},
        {"one word", type("word"), false, false, false},
        {"a line feed", type("done\n"), true, true, false},
        {"a carriage return", type("done\r"), true, true, false},
        {"Return", keyStep("Return"), true, true, false},
        {"space", keyStep("space"), true, true, false},
        {"held Return", hold("Return"), true, true, false},
        {"cmd+Return", keyStep("cmd+Return"), true, true, false},
        {"cmd+o", keyStep("cmd+o"), true, true, false},
        {"Tab", keyStep("Tab"), false, false, false},
        {"a chord that does not parse", keyStep("foo+Return"), false, false, false},
        {"cmd+v", keyStep("cmd+v"), false, false, true},
        {"ctrl+v", keyStep("ctrl+v"), false, false, true},
        {"shift+Insert", keyStep("shift+Insert"), false, false, true},
        {"held cmd+v", hold("cmd+v"), false, false, false},
        {"paste text", GuardedAction{GuardedAction::PasteText{QStringLiteral("a b\n")}}, false, false, false},
        {"click", computer({ClickKind::left, PixelPoint{1, 1}, {}}), false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.action.mayPressFocusedControl(false), c.pressesButton) << c.what;
        EXPECT_EQ(c.action.mayPressFocusedControl(true), c.pressesField) << c.what;
        EXPECT_EQ(c.action.pastesClipboard(), c.pastes) << c.what;
    }
}

} // namespace
} // namespace nemi
