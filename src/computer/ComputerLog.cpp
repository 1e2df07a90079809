#include "computer/ComputerLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(computerLog, "nemi.computer", QtInfoMsg)

} // namespace nemi
