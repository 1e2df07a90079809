#pragma once

#include "core/protocol/ComputerStatus.h"
#include "core/protocol/JSONValue.h"

#include <QString>

#include <optional>
#include <variant>

namespace nemi {

// Computer-use news that arrives as a message type outside the fixed set.
struct ComputerEvent {
    // At least one of the two is present and not empty.
    struct ToolCancel {
        std::optional<QString> id;
        std::optional<QString> task;
        bool operator==(const ToolCancel&) const = default;
    };

    std::variant<ToolCancel, ComputerStatus> value;

    // Nothing for another type, or a cancel that names neither call nor task.
    static std::optional<ComputerEvent> read(const QString& type, const JSONObject& payload);

    bool operator==(const ComputerEvent&) const = default;
};

} // namespace nemi
