#pragma once

#include "standin/AgentSocket.h"
#include "standin/HttpService.h"

#include <cstddef>

namespace nemi {

// The stand-in service as a test has it: listening on a free loopback port
// once the test's application exists, and waited on by the test.
class StandInService : public standin::HttpService {
public:
    StandInService();

    // Waits until this many requests have arrived.
    bool waitForRequests(std::size_t count, int timeoutMs = 5000) const;
};

// The stand-in agent socket on a free loopback port of its own.
class StandInAgentSocket : public standin::AgentSocket {
public:
    StandInAgentSocket();

    bool waitForConnections(std::size_t count, int timeoutMs = 5000) const;
};

} // namespace nemi
