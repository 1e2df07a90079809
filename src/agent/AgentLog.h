#pragma once

#include <QLoggingCategory>

namespace nemi {

// The agent session's lines: each call as it is decided and answered, each
// approval card as it is shown and answered, each task as it starts and
// ends, and the service's calls it ignored or took for other calls. Its
// debug lines are off unless turned on (QT_LOGGING_RULES); none holds a
// prompt, a reply or a tool's output.
Q_DECLARE_LOGGING_CATEGORY(agentLog)

} // namespace nemi
