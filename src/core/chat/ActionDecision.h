#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nemi {

// How a logged tool call ended, as the tool chips and the recent-actions list
// tell it, from the action-log row's decision word and outcome code.
struct ActionDecision {
    enum class Outcome { allowed, denied, blocked, didNotRun, didNotFinish };

    // The decision says whether the call ran at all; once it ran, the outcome
    // code says how it ended. A code that is no outcome counts as unfinished.
    static Outcome outcome(QStringView decision, const std::optional<QString>& result);
};

} // namespace nemi
