#pragma once

#include "core/Result.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi::standin {

// One thing the stand-in does in a task: says a piece of the answer, or asks
// the device to run a tool and waits for its result.
struct ChatStep {
    enum class Kind { say, call };
    Kind kind = Kind::say;
    // say: the text.
    QString text;
    // call: the tool, its risk tier ("t0" to "t3") and its arguments, and
    // the number of the task's step it is when it is a computer-use step.
    QString tool;
    QString risk;
    QJsonObject args;
    std::optional<std::int64_t> step;

    bool operator==(const ChatStep&) const = default;
};

// The steps run for a prompt that holds `words` (any case); no words match
// every prompt.
struct ChatRule {
    QString words;
    std::vector<ChatStep> steps;

    bool operator==(const ChatRule&) const = default;
};

// The stand-in's chat, read from a small text file. Each line is one of:
//   # a comment (blank lines are skipped too)
//   when WORDS           starts a rule for prompts holding WORDS; "when *" for any prompt
//   say TEXT             a piece of the answer
//   call TOOL RISK [step=N] ARGS
//                        a tool call: RISK is t0, t1, t2 or t3, ARGS a JSON object;
//                        step=N (N a whole number from 1) makes it the task's
//                        computer-use step N
// The first rule whose words the prompt holds is run.
class ChatScript {
public:
    // The script, or what is wrong with it as "line N: why".
    static Result<ChatScript> parse(const QString& text);

    // The rule a prompt runs, if any.
    const ChatRule* match(const QString& prompt) const;

    const std::vector<ChatRule>& rules() const { return m_rules; }

private:
    std::vector<ChatRule> m_rules;
};

} // namespace nemi::standin
