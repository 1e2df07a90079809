#include "agent/ApprovalState.h"

#include "core/agent/ApprovalSummary.h"

#include <algorithm>

namespace nemi {

namespace {

// The longest a card waits; a longer time-out is held to it, so that the
// deadline stays on the clock's range.
constexpr double maximumSeconds = 24 * 60 * 60;

// A time-out that is no length of time (negative, not a number) makes a card
// that is due at once.
double sanitisedSeconds(double seconds)
{
    return seconds > 0 ? std::min(seconds, maximumSeconds) : 0;
}

} // namespace

ApprovalState::ApprovalState(ApprovalTier tier, const QString& preview, double timeoutSeconds, TimePoint now,
    QObject* parent)
    : QObject(parent)
    , tier_(tier)
    , sentence_(ApprovalSummary::sentence(preview))
    , details_(preview)
    , total_(sanitisedSeconds(timeoutSeconds))
{
    deadline_ = now + std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(total_));
}

void ApprovalState::setDetailsOpen(bool open)
{
    if (detailsOpen_ == open) {
        return;
    }
    detailsOpen_ = open;
    Q_EMIT detailsOpenChanged(open);
}

bool ApprovalState::setOutcome(ApprovalOutcome outcome)
{
    if (outcome_) {
        return false;
    }
    outcome_ = outcome;
    Q_EMIT outcomeChanged(outcome);
    return true;
}

void ApprovalState::requestFocus()
{
    ++focusRequests_;
    Q_EMIT focusRequestsChanged(focusRequests_);
}

bool ApprovalState::showClickNotice(const QString& why)
{
    if (outcome_) {
        return false;
    }
    clickNotice_ = why;
    Q_EMIT clickNoticeChanged(*clickNotice_);
    return true;
}

} // namespace nemi
