#include "core/policy/GuardedAction.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace nemi
