#include "ui/approval/ApprovalLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(approvalLog, "nemi.approval", QtInfoMsg)

} // namespace nemi
