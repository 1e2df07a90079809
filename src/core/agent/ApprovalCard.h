#pragma once

#include "core/tools/CallDecision.h"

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
    static QString approve() { return rawValue(CallDecision::approve); }
    static QString deny() { return rawValue(CallDecision::deny); }
    static QString timedOut() { return QStringLiteral("timeout"); }
};

// What an approval's word says; any word but a yes or a time-out denies.
inline ApprovalOutcome approvalOutcome(QStringView word)
{
    if (word == ApprovalDecision::approve()) {
        return ApprovalOutcome::approved;
    }
    return word == ApprovalDecision::timedOut() ? ApprovalOutcome::timedOut : ApprovalOutcome::denied;
}

// How an answered approval is logged and told to the service: a card nobody
// answered is a no.
inline CallDecision decisionOf(ApprovalOutcome outcome)
{
    return outcome == ApprovalOutcome::approved ? CallDecision::approve : CallDecision::deny;
}

} // namespace nemi
