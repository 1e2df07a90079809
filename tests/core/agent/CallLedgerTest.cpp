#include "core/agent/CallLedger.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

ToolResult result(const QString& id, bool withImage = true)
{
    ToolResult made = ToolResult::withOutcome(id, ToolOutcome::ok, QStringLiteral("done ") + id);
    if (withImage) {
        made.image = QStringLiteral("JPEG-") + id;
    }
    return made;
}

class CallLedgerTest : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point now{1h};
    CallLedger ledger{CallLedger::standardCapacity, CallLedger::standardOutboxLimit, [this] { return now; }};
};

TEST_F(CallLedgerTest, AnIdIsFreshThenRunningThenAnsweredWithoutItsImage)
{
    EXPECT_EQ(ledger.begin(QStringLiteral("a")), CallLedger::Begin{CallLedger::Fresh{}});
    EXPECT_EQ(ledger.begin(QStringLiteral("a")), CallLedger::Begin{CallLedger::Running{}});
    const ToolResult sent = result(QStringLiteral("a"));
    ledger.finish(QStringLiteral("a"), sent);
    ToolResult stored = sent;
    stored.image.reset();
    EXPECT_EQ(ledger.begin(QStringLiteral("a")), CallLedger::Begin{stored});
    EXPECT_TRUE(sent.image) << "the caller's result keeps its image";

    // An answer for an id never begun is remembered too.
    ledger.finish(QStringLiteral("late"), result(QStringLiteral("late"), false));
    EXPECT_EQ(ledger.begin(QStringLiteral("late")), CallLedger::Begin{result(QStringLiteral("late"), false)});
}

TEST_F(CallLedgerTest, The513thIdPushesTheFirstOut)
{
    for (int i = 0; i < 513; ++i) {
        ASSERT_EQ(ledger.begin(QString::number(i)), CallLedger::Begin{CallLedger::Fresh{}});
    }
    EXPECT_EQ(ledger.begin(QStringLiteral("1")), CallLedger::Begin{CallLedger::Running{}});
    EXPECT_EQ(ledger.begin(QStringLiteral("0")), CallLedger::Begin{CallLedger::Fresh{}});
}

TEST_F(CallLedgerTest, TheOutboxKeepsOneResultPerCallTheNewest32AndImagesOnTheNewestThree)
{
    ledger.park(result(QStringLiteral("x"), false));
    ledger.park(result(QStringLiteral("y"), false));
    ToolResult again = result(QStringLiteral("x"), false);
    again.output = QStringLiteral("second try");
    ledger.park(again);
    auto drained = ledger.drainOutbox();
    ASSERT_EQ(drained.size(), 2u);
    EXPECT_EQ(drained[0].id, QStringLiteral("y"));
    EXPECT_EQ(drained[1], again) << "parking again replaces and moves to the newest end";

    for (int i = 0; i < 33; ++i) {
        ledger.park(result(QString::number(i), i >= 28));
    }
    drained = ledger.drainOutbox();
    ASSERT_EQ(drained.size(), 32u);
    EXPECT_EQ(drained.front().id, QStringLiteral("1"));
    for (const ToolResult& kept : drained) {
        const int index = kept.id.toInt();
        EXPECT_EQ(kept.image.has_value(), index >= 30) << index;
        EXPECT_EQ(kept.output, QStringLiteral("done ") + kept.id) << "text is never dropped";
    }
    EXPECT_TRUE(ledger.drainOutbox().empty());
}

TEST_F(CallLedgerTest, DrainingDropsResultsOlderThan600sAndImagesOlderThan60s)
{
    ledger.park(result(QStringLiteral("old")));
    now += 400s;
    ledger.park(result(QStringLiteral("middle")));
    now += 290s;
    ledger.park(result(QStringLiteral("recent")));
    now += 10s; // parked 700, 300 and 10 s ago
    const auto drained = ledger.drainOutbox();
    ASSERT_EQ(drained.size(), 2u);
    EXPECT_EQ(drained[0].id, QStringLiteral("middle"));
    EXPECT_FALSE(drained[0].image);
    EXPECT_EQ(drained[1], result(QStringLiteral("recent")));
    EXPECT_EQ(ledger.parkedCount(), 0u);

    // A resend that failed is parked again with the time of that failure.
    ledger.park(drained[1]);
    now += 590s;
    EXPECT_EQ(ledger.drainOutbox().size(), 1u);
}

} // namespace
} // namespace nemi
