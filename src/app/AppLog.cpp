#include "app/AppLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(appLog, "nemi.app", QtInfoMsg)

} // namespace nemi
