#include "model/ModelLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(modelLog, "nemi.model", QtInfoMsg)

} // namespace nemi
