#pragma once

#include "core/agent/ApprovalCard.h"

#include <QString>

namespace nemi {

// What the screen reader says when an approval card appears.
struct ApprovalAnnouncement {
    static QString text(ApprovalTier tier, const QString& sentence, bool clickOnly);
};

} // namespace nemi
