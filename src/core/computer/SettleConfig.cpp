#include "core/computer/SettleConfig.h"

namespace nemi {

namespace {

constexpr double pointerMaxWait = 1.5;

bool isPointerStep(const ComputerAction& action)
{
    return std::holds_alternative<ComputerAction::MouseMove>(action.value)
        || std::holds_alternative<ComputerAction::Click>(action.value)
        || std::holds_alternative<ComputerAction::Drag>(action.value)
        || std::holds_alternative<ComputerAction::MouseDown>(action.value)
        || std::holds_alternative<ComputerAction::MouseUp>(action.value);
}

} // namespace

SettleConfig SettleConfig::config(const ComputerAction& action)
{
    SettleConfig config;
    if (isPointerStep(action)) {
        config.maxWait = pointerMaxWait;
    }
    return config;
}

} // namespace nemi
