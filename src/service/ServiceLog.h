#pragma once

#include <QLoggingCategory>

namespace nemi {

// The service client's lines: a request that failed and why, the agent link
// as it opens and drops. No token, password or body is ever in one.
Q_DECLARE_LOGGING_CATEGORY(serviceLog)

} // namespace nemi
