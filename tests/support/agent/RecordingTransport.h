#pragma once

#include "service/AgentTransport.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace nemi::test {

// An agent link that keeps what it was asked to send and takes it or not,
// as the test says.
class RecordingTransport final : public AgentTransport {
public:
    AgentClientDelegate* delegate() const override { return m_delegate; }
    void setDelegate(AgentClientDelegate* delegate) override { m_delegate = delegate; }
    std::optional<QString> resumeTask() const override { return m_resume; }
    void setResumeTask(std::optional<QString> task) override { m_resume = std::move(task); }

    void connect() override { ++connects; }
    void disconnect() override {}

    bool send(const ClientMessage& message) override
    {
        attempts.push_back(message);
        if (takes) {
            sent.push_back(message);
        }
        return takes;
    }

    // The payloads of one kind that the link took, in order.
    template <typename T>
    std::vector<T> sentOf() const
    {
        std::vector<T> found;
        for (const ClientMessage& message : sent) {
            if (const auto* payload = std::get_if<T>(&message.payload)) {
                found.push_back(*payload);
            }
        }
        return found;
    }

    // Plays a message of the service.
    void receive(const ServerMessage& message) { m_delegate->agentClientDidReceive(*this, message); }

    bool takes = true;
    int connects = 0;
    std::vector<ClientMessage> attempts;
    std::vector<ClientMessage> sent;

private:
    AgentClientDelegate* m_delegate = nullptr;
    std::optional<QString> m_resume;
};

} // namespace nemi::test
