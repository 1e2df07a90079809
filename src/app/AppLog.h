#pragma once

#include <QLoggingCategory>

namespace nemi {

// The program's own lines: what start-up could not set up, and, at debug
// level, the links it was opened with that it dropped (never the link's
// text, which may carry a sign-in code).
Q_DECLARE_LOGGING_CATEGORY(appLog)

} // namespace nemi
