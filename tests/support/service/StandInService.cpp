#include "support/service/StandInService.h"

#include "support/service/TestEventLoop.h"

namespace nemi {

StandInService::StandInService()
{
    testApplication();
    listenOnLoopback();
}

bool StandInService::waitForRequests(std::size_t count, int timeoutMs) const
{
    return spinUntil([&] { return requests().size() >= count; }, timeoutMs);
}

StandInAgentSocket::StandInAgentSocket()
{
    testApplication();
    listenOnLoopback();
}

bool StandInAgentSocket::waitForConnections(std::size_t count, int timeoutMs) const
{
    return spinUntil([&] { return connections().size() >= count; }, timeoutMs);
}

} // namespace nemi
