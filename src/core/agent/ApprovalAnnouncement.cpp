#include "core/agent/ApprovalAnnouncement.h"

namespace nemi {

QString ApprovalAnnouncement::text(ApprovalTier tier, const QString& sentence, bool clickOnly)
{
    if (!clickOnly && tier == ApprovalTier::normal) {
        return QStringLiteral("Okay if I do this? ") + sentence
            + QStringLiteral(" To answer with the keyboard, choose Review request in the Nemi menu.");
    }
    const QString opening =
        tier == ApprovalTier::high ? QStringLiteral("This one needs a careful yes.") : QStringLiteral("Okay if I do this?");
    return opening + u' ' + sentence
        + QStringLiteral(" Approve needs a real mouse click. To say no with the keyboard, choose Review request in the "
                         "Nemi menu.");
}

} // namespace nemi
