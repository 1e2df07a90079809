// Feeds arbitrary JSON objects to the computer-action parser: it must either
// refuse with a message or give an action that reads again as itself from its
// own arguments and answers every question asked of it.
#include "core/protocol/ComputerAction.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto args = decodeJSONObject(bytes);
    if (!args) {
        return 0;
    }
    const auto action = ComputerAction::parse(*args);
    if (!action) {
        if (action.error().message.isEmpty()) {
            std::abort();
        }
        return 0;
    }
    (void)action->name();
    (void)action->fits(1280, 800);
    const auto again = ComputerAction::parse(action->args());
    if (!again || !(*again == *action)) {
        std::abort();
    }
    return 0;
}
