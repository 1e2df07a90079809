// Feeds arbitrary bytes to the readers of agent frames. Beyond not crashing,
// what they read must survive the trip back: a parsed computer action reads
// again as itself from its own arguments, and a client message re-encodes.
#include "core/protocol/ClientMessage.h"
#include "core/protocol/ComputerAction.h"
#include "core/protocol/ProtocolCodec.h"
#include "core/protocol/ServerMessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const auto message = ProtocolCodec::decodeServer(bytes)) {
        (void)message->type();
        (void)message->computerEvent();
        (void)message->event();
        if (const auto* call = std::get_if<ToolCall>(&message->payload)) {
            if (const auto action = ComputerAction::parse(call->args)) {
                const auto again = ComputerAction::parse(action->args());
                if (!again || !(*again == *action)) {
                    std::abort();
                }
            }
        }
    }

    if (const auto client = ProtocolCodec::decodeClient(bytes)) {
        const auto encoded = ProtocolCodec::encode(*client);
        if (!encoded || !ProtocolCodec::decodeClient(*encoded)) {
            std::abort();
        }
    }
    return 0;
}
