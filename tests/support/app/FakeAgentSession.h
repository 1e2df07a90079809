#pragma once

#include "model/ports/AgentSessionPort.h"

#include <utility>
#include <vector>

namespace nemi::test {

// An agent session that starts tasks on paper: it reports `thinking` for each
// and, while `sendFails` holds, `confused` right after, as the session does
// when its request cannot go out.
class FakeAgentSession final : public AgentSessionPort {
public:
    QString start(const QString& prompt, const std::optional<QString>& conversation) override
    {
        starts.emplace_back(prompt, conversation);
        const QString task = QStringLiteral("task-%1").arg(starts.size());
        if (onState) {
            onState(AnimationName::thinking);
            if (sendFails) {
                onState(AnimationName::confused);
            }
        }
        return task;
    }

    // The pose goes, as the session's does.
    void cancel() override
    {
        ++cancels;
        if (onState) {
            onState(std::nullopt);
        }
    }

    std::vector<ActionLogEntry> actionLogRows() const override { return rows; }
    void clearActionLog() override
    {
        rows.clear();
        ++clears;
    }

    bool sendFails = false;
    int cancels = 0;
    int clears = 0;
    std::vector<std::pair<QString, std::optional<QString>>> starts;
    std::vector<ActionLogEntry> rows;
};

} // namespace nemi::test
