#pragma once

#include "agent/DeviceToolHost.h"
#include "platform/CancelToken.h"

#include <functional>
#include <mutex>
#include <vector>

namespace nemi::test {

// The tool router as a test plays it: every call it is given is kept with its
// token and completion. With an answer set it answers at once, on the
// executor; without one the test answers each call when it likes.
class ScriptedTool {
public:
    struct Run {
        ToolInvocation invocation;
        std::shared_ptr<CancelToken> token;
        DeviceToolHost::Completion done;
    };

    DeviceToolHost::Execute execute()
    {
        return [this](const ToolInvocation& invocation, std::shared_ptr<CancelToken> token,
                   DeviceToolHost::Completion done) {
            std::function<ToolReply(const ToolInvocation&)> answer;
            {
                const std::lock_guard lock(m_lock);
                m_runs.push_back(Run{invocation, token, done});
                answer = answers;
            }
            if (answer) {
                done(answer(invocation));
            }
        };
    }

    std::size_t runs() const
    {
        const std::lock_guard lock(m_lock);
        return m_runs.size();
    }

    Run run(std::size_t index) const
    {
        const std::lock_guard lock(m_lock);
        return m_runs.at(index);
    }

    // Answers a call that is waiting.
    void complete(std::size_t index, const ToolReply& reply) { run(index).done(reply); }

    void setAnswers(std::function<ToolReply(const ToolInvocation&)> answer)
    {
        const std::lock_guard lock(m_lock);
        answers = std::move(answer);
    }

private:
    mutable std::mutex m_lock;
    std::vector<Run> m_runs;
    std::function<ToolReply(const ToolInvocation&)> answers;
};

} // namespace nemi::test
