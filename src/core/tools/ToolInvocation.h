#pragma once

#include "core/protocol/ComputerAction.h"
#include "core/protocol/ToolCall.h"

#include <QString>

#include <optional>

namespace nemi {

// One decided tool call as the tool router receives it.
struct ToolInvocation {
    ToolCall call;
    std::optional<QString> frontmost; // the front app when the call was decided
    std::optional<ComputerAction> action; // the parsed step of a computer-use call
    // Whether the tool may look at the screen for on-screen targets (desktop
    // icons, a window's close button, a browser control).
    bool screenAllowed = false;

    bool operator==(const ToolInvocation&) const = default;
};

} // namespace nemi
