#pragma once

#include "core/protocol/ClientMessage.h"
#include "core/protocol/ServerMessage.h"

#include <QString>

#include <optional>

namespace nemi {

class AgentTransport;

// What the agent socket tells its owner, always on the GUI thread.
class AgentClientDelegate {
public:
    virtual ~AgentClientDelegate() = default;

    virtual void agentClientDidConnect(AgentTransport& client) = 0;
    // Every decoded frame, in arrival order.
    virtual void agentClientDidReceive(AgentTransport& client, const ServerMessage& message) = 0;
    // The socket failed on a message it had taken; the link is then dropped.
    virtual void agentClientDidFailToSend(AgentTransport& client, const ClientMessage& message) = 0;
    virtual void agentClientDidDisconnect(AgentTransport& client) = 0;
    // The service refused the socket for sign-in; the client has stopped.
    virtual void agentClientNeedsSignIn(AgentTransport& client) = 0;
};

// The agent socket as the agent session uses it.
class AgentTransport {
public:
    virtual ~AgentTransport() = default;

    virtual AgentClientDelegate* delegate() const = 0;
    virtual void setDelegate(AgentClientDelegate* delegate) = 0;
    // The task sent as "X-Resume-Token" at every open, while one may resume.
    virtual std::optional<QString> resumeTask() const = 0;
    virtual void setResumeTask(std::optional<QString> task) = 0;

    virtual void connect() = 0;
    virtual void disconnect() = 0;
    // True when the frame was handed to an open socket; not a delivery receipt.
    virtual bool send(const ClientMessage& message) = 0;
};

} // namespace nemi
