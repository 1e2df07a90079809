#include "core/protocol/ClientMessage.h"

#include <type_traits>

namespace nemi {

QString ClientMessage::type() const
{
    return std::visit(
        [](const auto& message) {
            using T = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<T, TaskStart>) {
                return QStringLiteral("task.start");
            } else if constexpr (std::is_same_v<T, TaskCancel>) {
                return QStringLiteral("task.cancel");
            } else if constexpr (std::is_same_v<T, ToolResult>) {
                return QStringLiteral("tool.result");
            } else if constexpr (std::is_same_v<T, ToolProgress>) {
                return QStringLiteral("tool.progress");
            } else if constexpr (std::is_same_v<T, DeviceHello>) {
                return QStringLiteral("device.hello");
            } else if constexpr (std::is_same_v<T, ApprovalResponse>) {
                return QStringLiteral("approval.response");
            } else {
                static_assert(std::is_same_v<T, Ping>);
                return QStringLiteral("ping");
            }
        },
        payload);
}

} // namespace nemi
