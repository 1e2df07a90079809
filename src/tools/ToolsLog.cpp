#include "tools/ToolsLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(toolsLog, "nemi.tools", QtInfoMsg)

} // namespace nemi
