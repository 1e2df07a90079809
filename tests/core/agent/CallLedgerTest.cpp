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

ToolCall ledgerCall(const QString& id, const QString& tool = QStringLiteral("list_dir"), JSONObject args = {},
    std::optional<QString> task = std::nullopt)
{
    ToolCall made;
    made.id = id;
    made.tool = tool;
    made.args = std::move(args);
    made.task = std::move(task);
    return made;
}

class CallLedgerTest : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point now{1h};
    CallLedger ledger{CallLedger::standardCapacity, CallLedger::standardOutboxLimit, [this] { return now; }};
};

TEST_F(CallLedgerTest, AnIdIsFreshThenRunningThenAnsweredWithoutItsImage)
{
    EXPECT_EQ(ledger.begin(ledgerCall(QStringLiteral("a"))), CallLedger::Begin{CallLedger::Fresh{}});
    EXPECT_EQ(ledger.begin(ledgerCall(QStringLiteral("a"))), CallLedger::Begin{CallLedger::Running{}});
    const ToolResult sent = result(QStringLiteral("a"));
    ledger.finish(ledgerCall(QStringLiteral("a")), sent);
    ToolResult stored = sent;
    stored.image.reset();
    EXPECT_EQ(ledger.begin(ledgerCall(QStringLiteral("a"))), CallLedger::Begin{stored});
    EXPECT_TRUE(sent.image) << "the caller's result keeps its image";

    // An answer for an id never begun is remembered too.
    ledger.finish(ledgerCall(QStringLiteral("late")), result(QStringLiteral("late"), false));
    EXPECT_EQ(
        ledger.begin(ledgerCall(QStringLiteral("late"))), CallLedger::Begin{result(QStringLiteral("late"), false)});
}

TEST_F(CallLedgerTest, The513thIdPushesTheFirstOut)
{
    for (int i = 0; i < 513; ++i) {
        ASSERT_EQ(ledger.begin(ledgerCall(QString::number(i))), CallLedger::Begin{CallLedger::Fresh{}});
    }
    EXPECT_EQ(ledger.begin(ledgerCall(QStringLiteral("1"))), CallLedger::Begin{CallLedger::Running{}});
    EXPECT_EQ(ledger.begin(ledgerCall(QStringLiteral("0"))), CallLedger::Begin{CallLedger::Fresh{}});
}

// A service that started again, or another account, numbers other calls the
// same: only the very call it answered, in the same task, is answered again
// from memory.
TEST_F(CallLedgerTest, AnIdIsAnsweredAgainOnlyForTheSameToolArgumentsAndTask)
{
    const JSONObject home{{QStringLiteral("path"), JSONValue(QStringLiteral("~"))}};
    const QString task = QStringLiteral("task-1");
    const ToolCall listing = ledgerCall(QStringLiteral("call-1"), QStringLiteral("list_dir"), home, task);
    const ToolResult answer = result(QStringLiteral("call-1"), false);
    const struct {
        const char* name;
        ToolCall again;
        CallLedger::Begin answered; // after the first call was answered
        CallLedger::Begin running;  // while it still ran
    } cases[] = {
        {"the same call", listing, answer, CallLedger::Running{}},
        {"another tool", ledgerCall(QStringLiteral("call-1"), QStringLiteral("read_file"), home, task),
            CallLedger::Fresh{.idReused = true}, CallLedger::Running{.anotherCall = true}},
        {"other arguments",
            ledgerCall(QStringLiteral("call-1"), QStringLiteral("list_dir"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/Documents"))}}, task),
            CallLedger::Fresh{.idReused = true}, CallLedger::Running{.anotherCall = true}},
        {"an argument more",
            ledgerCall(QStringLiteral("call-1"), QStringLiteral("list_dir"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~"))}, {QStringLiteral("x"), JSONValue(1)}}, task),
            CallLedger::Fresh{.idReused = true}, CallLedger::Running{.anotherCall = true}},
        {"a number for text", ledgerCall(QStringLiteral("call-1"), QStringLiteral("list_dir"),
                                  {{QStringLiteral("path"), JSONValue(1)}}, task),
            CallLedger::Fresh{.idReused = true}, CallLedger::Running{.anotherCall = true}},
        // A later task's call may read what the first one's answer no longer says.
        {"another task", ledgerCall(QStringLiteral("call-1"), QStringLiteral("list_dir"), home, QStringLiteral("task-2")),
            CallLedger::Fresh{.idReused = true}, CallLedger::Running{.anotherCall = true}},
        {"no task", ledgerCall(QStringLiteral("call-1"), QStringLiteral("list_dir"), home),
            CallLedger::Fresh{.idReused = true}, CallLedger::Running{.anotherCall = true}},
    };
    for (const auto& c : cases) {
        CallLedger fresh{CallLedger::standardCapacity, CallLedger::standardOutboxLimit, [this] { return now; }};
        ASSERT_EQ(fresh.begin(listing), CallLedger::Begin{CallLedger::Fresh{}});
        EXPECT_EQ(fresh.begin(c.again), c.running) << c.name;
        fresh.finish(listing, answer);
        EXPECT_EQ(fresh.begin(c.again), c.answered) << c.name;
    }

    // A late answer of the call an id stood for before is not the new call's.
    ledger.begin(listing);
    ledger.finish(listing, answer);
    const ToolCall reading = ledgerCall(QStringLiteral("call-1"), QStringLiteral("read_file"), home, task);
    ASSERT_EQ(ledger.begin(reading), CallLedger::Begin{CallLedger::Fresh{.idReused = true}});
    ledger.finish(listing, answer);
    EXPECT_EQ(ledger.begin(reading), CallLedger::Begin{CallLedger::Running{}});
}

TEST_F(CallLedgerTest, ForgettingLetsGoOfEveryCallAndParkedResult)
{
    const ToolCall call = ledgerCall(QStringLiteral("a"));
    ledger.begin(call);
    ledger.finish(call, result(QStringLiteral("a")));
    ledger.park(result(QStringLiteral("a")));
    ledger.forget();
    EXPECT_EQ(ledger.parkedCount(), 0u);
    EXPECT_TRUE(ledger.drainOutbox().empty());
    EXPECT_EQ(ledger.begin(call), CallLedger::Begin{CallLedger::Fresh{}});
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
