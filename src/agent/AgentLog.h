#pragma once

#include <QLoggingCategory>

namespace nemi {

// What the agent session and its tool host make of the service's messages
// that a person never sees: calls ignored, or taken for other calls.
Q_DECLARE_LOGGING_CATEGORY(agentLog)

} // namespace nemi
