#pragma once

#include <QLoggingCategory>

namespace nemi {

// The device tools' lines: what keeps them from keeping their record of
// the calls, each said once with its reason.
Q_DECLARE_LOGGING_CATEGORY(toolsLog)

} // namespace nemi
