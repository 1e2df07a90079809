#include "agent/ApprovalState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

using namespace std::chrono_literals;

const ApprovalState::TimePoint now = ApprovalState::TimePoint(1000s);

TEST(ApprovalState, HoldsTheCardsSentenceDetailsAndDeadline)
{
    const QString preview = QStringLiteral("Your request: tidy up\nclose_app name=Safari");
    const ApprovalState state(ApprovalTier::high, preview, 60, now);
    EXPECT_EQ(state.tier(), ApprovalTier::high);
    EXPECT_EQ(state.sentence(), QStringLiteral("Nemi wants to quit Safari."));
    EXPECT_EQ(state.details(), preview);
    EXPECT_EQ(state.deadline(), now + 60s);
    EXPECT_EQ(state.total(), 60);
    EXPECT_FALSE(state.detailsOpen());
    EXPECT_EQ(state.outcome(), std::nullopt);
    EXPECT_EQ(state.focusRequests(), 0);
    EXPECT_EQ(state.clickNotice(), std::nullopt);
}

TEST(ApprovalState, TakesOnlyItsFirstAnswer)
{
    ApprovalState state(ApprovalTier::normal, QStringLiteral("open_url url=https://a.org"), 60, now);
    QSignalSpy answered(&state, &ApprovalState::outcomeChanged);
    EXPECT_TRUE(state.setOutcome(ApprovalOutcome::timedOut));
    EXPECT_FALSE(state.setOutcome(ApprovalOutcome::approved));
    EXPECT_EQ(state.outcome(), ApprovalOutcome::timedOut);
    EXPECT_EQ(answered.count(), 1);
}

TEST(ApprovalState, ShowsTheClickNoticeOnlyWhileUnanswered)
{
    ApprovalState state(ApprovalTier::high, {}, 60, now);
    QSignalSpy notices(&state, &ApprovalState::clickNoticeChanged);
    EXPECT_TRUE(state.showClickNotice(ApprovalState::clickNoticeText()));
    EXPECT_EQ(state.clickNotice(), QStringLiteral("That needs a real mouse click. Nothing was approved."));
    state.setOutcome(ApprovalOutcome::denied);
    EXPECT_FALSE(state.showClickNotice(ApprovalState::clickNoticeText()));
    EXPECT_EQ(notices.count(), 1);
}

TEST(ApprovalState, CountsFocusRequestsAndTellsDetailChanges)
{
    ApprovalState state(ApprovalTier::normal, {}, 60, now);
    QSignalSpy focus(&state, &ApprovalState::focusRequestsChanged);
    QSignalSpy details(&state, &ApprovalState::detailsOpenChanged);
    state.requestFocus();
    state.requestFocus();
    state.setDetailsOpen(true);
    state.setDetailsOpen(true);
    EXPECT_EQ(state.focusRequests(), 2);
    EXPECT_EQ(focus.count(), 2);
    EXPECT_EQ(details.count(), 1);
    EXPECT_TRUE(state.detailsOpen());
}

TEST(ApprovalState, KeepsTheDeadlineOnTheClockForAnyTimeOut)
{
    const struct {
        double timeout;
        ApprovalState::TimePoint deadline;
    } cases[] = {
        {0.25, now + 250ms},
        {-5, now},
        {std::numeric_limits<double>::quiet_NaN(), now},
        {std::numeric_limits<double>::infinity(), now + 24h},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApprovalState(ApprovalTier::normal, {}, c.timeout, now).deadline(), c.deadline) << c.timeout;
    }
}

} // namespace
} // namespace nemi
