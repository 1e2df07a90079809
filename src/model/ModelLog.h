#pragma once

#include <QLoggingCategory>

namespace nemi {

// The model's lines, at debug level: the account signed in or out, and the
// service's link as the windows are told of it.
Q_DECLARE_LOGGING_CATEGORY(modelLog)

} // namespace nemi
