#include "core/agent/ApprovalCountdown.h"

#include <cmath>

namespace nemi {

QString ApprovalCountdown::label(double remaining)
{
    const double seconds = remaining > 0 ? std::ceil(remaining) : 0;
    return QStringLiteral("Auto-deny in ") + QString::number(seconds, 'f', 0) + QStringLiteral(" s");
}

} // namespace nemi
