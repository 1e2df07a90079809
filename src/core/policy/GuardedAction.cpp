#include "core/policy/GuardedAction.h"

namespace nemi {

std::optional<StrikeKind> GuardedAction::strikeKind() const
{
    const auto* computer = std::get_if<Computer>(&value);
    if (!computer) {
        return std::nullopt;
    }
    const auto& action = computer->action.value;
    if (const auto* click = std::get_if<ComputerAction::Click>(&action)) {
        const bool twice = click->kind == ClickKind::double_ || click->kind == ClickKind::triple;
        return twice ? StrikeKind::doubleClick : StrikeKind::click;
    }
    if (std::holds_alternative<ComputerAction::Drag>(action) || std::holds_alternative<ComputerAction::MouseDown>(action)) {
        return StrikeKind::click;
    }
    return std::nullopt;
}

} // namespace nemi
