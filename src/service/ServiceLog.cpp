#include "service/ServiceLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(serviceLog, "nemi.service", QtInfoMsg)

} // namespace nemi
