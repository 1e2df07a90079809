#include "platform/PlatformLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(platformLog, "nemi.platform", QtInfoMsg)

} // namespace nemi
