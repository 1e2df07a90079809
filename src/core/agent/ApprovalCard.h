#pragma once

#include <QString>
#include <QStringView>

namespace nemi {

// How careful an approval card is: a high card needs a real click to approve.
enum class ApprovalTier { normal, high };

// High exactly for the risk word "high", case included; any other word,
// the empty one too, gives a normal card.
inline ApprovalTier approvalTier(QStringView risk)
{
    return risk == u"high" ? ApprovalTier::high : ApprovalTier::normal;
}

enum class ApprovalOutcome { approved, denied, timedOut };

// The words an approval hands to the tool host. Only "approve" is a yes; a
// card that times out says "timeout", a no that nobody gave: the log and the
// service's own requests still read it as "deny".
struct ApprovalDecision {
    static QString approve() { return QStringLiteral("approve"); }
    static QString deny() { return QStringLiteral("deny"); }
    static QString timedOut() { return QStringLiteral("timeout"); }
};

} // namespace nemi
