#include "HostFixture.h"

#include "core/policy/ComputerGate.h"

#include "support/platform/LogCapture.h"

#include <algorithm>

namespace nemi::test {
namespace {

using namespace Qt::Literals::StringLiterals;

using namespace std::chrono_literals;

using DeviceToolHostTest = HostFixture;

TEST_F(DeviceToolHostTest, ARepeatedIdIsIgnoredWhileItRunsThenAnsweredFromTheLedgerWithoutItsImage)
{
    host.handle(call(QStringLiteral("c1")));
    ASSERT_TRUE(spinUntil([&] { return tool.runs() == 1; }));
    host.handle(call(QStringLiteral("c1")));
    spinFor(20);
    EXPECT_TRUE(results().empty());

    // Finished twice (say by the tool and by a timer): one answer, one row.
    const auto pending = host.pending(QStringLiteral("c1"));
    ASSERT_TRUE(pending);
    host.finish(*pending, okReply());
    host.finish(*pending, ToolReply::cancelled());
    tool.complete(0, ToolReply::failed(QStringLiteral("late")));
    spinFor(20);
    ASSERT_EQ(results().size(), 1u);
    EXPECT_EQ(results()[0].image, QStringLiteral("JPEG"));
    EXPECT_TRUE(results()[0].ok);

    host.handle(call(QStringLiteral("c1")));
    ASSERT_EQ(results().size(), 2u);
    ToolResult stored = results()[0];
    stored.image.reset();
    EXPECT_EQ(results()[1], stored);
    spinFor(20);
    EXPECT_EQ(tool.runs(), 1u) << "not run again";
    EXPECT_EQ(rowsOf(QStringLiteral("c1")).size(), 1u);
}

// A service that started again numbers its calls from the start: a call of
// another tool or other arguments under an answered id is a new call.
TEST_F(DeviceToolHostTest, AnotherCallUnderAnAnsweredIdRunsAsANewCall)
{
    tool.setAnswers([](const ToolInvocation& invocation) { return ToolReply::ok(invocation.call.tool); });
    const JSONObject home{{QStringLiteral("path"), JSONValue(QStringLiteral("~"))}};
    host.handle(call(QStringLiteral("call-1"), QStringLiteral("list_dir"), home));
    ASSERT_TRUE(waitForResults(1));
    host.handle(call(QStringLiteral("call-1"), QStringLiteral("read_file"), home));
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(results()[1].output, QStringLiteral("read_file"));
    EXPECT_EQ(tool.runs(), 2u);
    EXPECT_EQ(rowsOf(QStringLiteral("call-1")).size(), 2u) << "each call has its row";
    host.handle(call(QStringLiteral("call-1"), QStringLiteral("read_file"), home));
    ASSERT_EQ(results().size(), 3u);
    EXPECT_EQ(results()[2].output, QStringLiteral("read_file")) << "the same call is answered from memory";
    EXPECT_EQ(tool.runs(), 2u);
}

// A service that numbers its calls again may send a later task the very call
// an earlier one had answered: the file may say something else by now.
TEST_F(DeviceToolHostTest, TheSameCallOfAnotherTaskRunsAfreshAndSaysSoWhileAResendIsAnsweredFromMemory)
{
    const LogCapture logged{"nemi.agent"};
    int reads = 0;
    tool.setAnswers([&reads](const ToolInvocation&) { return ToolReply::ok(reads++ == 0 ? u"hello"_s : u"changed"_s); });
    const JSONObject notes{{u"path"_s, JSONValue(u"~/notes.txt"_s)}};
    const auto ofTask = [&](const QString& task) {
        ToolCall made = call(u"call-1"_s, u"read_file"_s, notes);
        made.task = task;
        return made;
    };
    host.handle(ofTask(u"task-1"_s));
    ASSERT_TRUE(waitForResults(1));
    host.handle(ofTask(u"task-1"_s));
    ASSERT_EQ(results().size(), 2u);
    EXPECT_EQ(results()[1].output, u"hello"_s) << "a resend within the task is answered from memory";

    host.handle(ofTask(u"task-2"_s));
    ASSERT_TRUE(waitForResults(3));
    EXPECT_EQ(results()[2].output, u"changed"_s);
    EXPECT_EQ(tool.runs(), 2u);
    const std::vector<QString> lines = logged.lines("nemi.agent");
    EXPECT_NE(std::ranges::find(lines, u"Call call-1 is a new read_file call: its id was answered before for another call or another task."_s),
        lines.end());
}

TEST_F(DeviceToolHostTest, ACallWithoutAnIdOrForAnotherDeviceLeavesNoTrace)
{
    ToolCall elsewhere = call(QStringLiteral("c2"));
    elsewhere.device = QStringLiteral("device-2");
    host.handle(call(QString()));
    host.handle(elsewhere);
    spinFor(20);
    EXPECT_TRUE(transport.attempts.empty());
    EXPECT_TRUE(log.rows().empty());
    EXPECT_EQ(tool.runs(), 0u);
    EXPECT_EQ(host.ledger().begin(call(QStringLiteral("c2"))), CallLedger::Begin{CallLedger::Fresh{}});

    ToolCall here = call(QStringLiteral("c3"));
    here.device = computer.deviceID;
    host.handle(here);
    EXPECT_TRUE(spinUntil([&] { return tool.runs() == 1; }));
}

TEST_F(DeviceToolHostTest, AToolThatAnswersAfterTheGraceIsAnsweredCancelledOnceAndItsRealOutcomeKept)
{
    host.handle(call(QStringLiteral("slow")));
    ASSERT_TRUE(spinUntil([&] { return tool.runs() == 1; }));
    host.handleCancel(QStringLiteral("slow"), std::nullopt);
    EXPECT_TRUE(tool.run(0).token->isCancelled());
    EXPECT_TRUE(results().empty()) << "the tool has a quarter second to answer";

    timers.advance(250ms);
    ASSERT_EQ(results().size(), 1u);
    EXPECT_EQ(results()[0].code, ToolOutcome::cancelled);
    EXPECT_EQ(rowsOf(QStringLiteral("slow")).at(0).outcome, QStringLiteral("cancelled"));

    // The file was moved all the same: the service is not told twice, but
    // the log and a repeat of the call say what happened.
    tool.complete(0, ToolReply::ok(QStringLiteral("moved")));
    ASSERT_TRUE(spinUntil([&] { return rowsOf(QStringLiteral("slow")).at(0).outcome == QStringLiteral("ok"); }));
    EXPECT_EQ(rowsOf(QStringLiteral("slow")).size(), 1u) << "one row for the call";
    EXPECT_EQ(results().size(), 1u);
    host.handle(call(QStringLiteral("slow")));
    ASSERT_EQ(results().size(), 2u);
    EXPECT_EQ(results()[1].output, QStringLiteral("moved"));

    // Within the grace the answer is the cancelled one, whatever the tool says.
    host.handle(call(QStringLiteral("quick")));
    ASSERT_TRUE(spinUntil([&] { return tool.runs() == 2; }));
    host.handleCancel(QStringLiteral("quick"), std::nullopt);
    tool.complete(1, ToolReply::ok(QStringLiteral("done")));
    ASSERT_TRUE(waitForResults(3));
    EXPECT_EQ(results()[2].code, ToolOutcome::cancelled);
    EXPECT_EQ(results()[2].output, QStringLiteral("Stopped before it finished."));
    timers.advance(250ms);
    spinFor(20);
    EXPECT_EQ(results().size(), 3u);
}

TEST_F(DeviceToolHostTest, CancellingStopsTheNamedCallsAndRemembersTheLatest32Tasks)
{
    const auto taskCall = [](const QString& id, const std::optional<QString>& task) {
        ToolCall made = call(id);
        made.task = task;
        return made;
    };
    bool released = false;
    host.releaseHeldInput = [&released] { released = true; };

    host.handle(taskCall(QStringLiteral("a1"), QStringLiteral("A")));
    host.handle(taskCall(QStringLiteral("free"), std::nullopt));
    ASSERT_TRUE(spinUntil([&] { return tool.runs() == 2; }));
    host.handleCancel(std::nullopt, QStringLiteral("A"));
    timers.advance(250ms);
    ASSERT_EQ(results().size(), 1u);
    EXPECT_EQ(results()[0].id, QStringLiteral("a1"));
    EXPECT_FALSE(tool.run(1).token->isCancelled()) << "a call without a task is no call of A";

    // A later call of the cancelled task is refused before it runs.
    host.handle(taskCall(QStringLiteral("a2"), QStringLiteral("A")));
    ASSERT_EQ(results().size(), 2u);
    EXPECT_EQ(results()[1].code, ToolOutcome::cancelled);
    EXPECT_EQ(rowsOf(QStringLiteral("a2")).at(0).decision, QStringLiteral("cancelled"));

    // Cancelling everything without a task leaves the task list alone.
    host.cancelAll(std::nullopt);
    EXPECT_TRUE(tool.run(1).token->isCancelled());
    timers.advance(250ms);
    EXPECT_EQ(results().size(), 3u);
    EXPECT_EQ(host.cancelledTasks(), std::deque<QString>{QStringLiteral("A")});
    EXPECT_TRUE(spinUntil([&] { return released; })) << "held input is released";

    for (int i = 0; i < 32; ++i) {
        host.markCancelled(QString::number(i));
    }
    EXPECT_EQ(host.cancelledTasks().front(), QStringLiteral("0")) << "A went out";
    host.markCancelled(QStringLiteral("0"));
    EXPECT_EQ(host.cancelledTasks().back(), QStringLiteral("0"));
    EXPECT_EQ(host.cancelledTasks().size(), 32u);
}

TEST_F(DeviceToolHostTest, ResultsTheLinkDidNotTakeGoOutWhenItIsBackBeforeTheGreeting)
{
    host.connectionRestored();
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<DeviceHello>(transport.sent[0].payload)) << "only the greeting";

    transport.takes = false;
    tool.setAnswers([](const ToolInvocation&) { return ToolReply::ok(QStringLiteral("listed")); });
    host.handle(call(QStringLiteral("while down")));
    ASSERT_TRUE(spinUntil([&] { return host.ledger().parkedCount() == 1; }));

    transport.takes = true;
    transport.sent.clear();
    host.connectionRestored();
    ASSERT_EQ(transport.sent.size(), 2u);
    EXPECT_EQ(std::get<ToolResult>(transport.sent[0].payload).id, QStringLiteral("while down"));
    EXPECT_TRUE(std::holds_alternative<DeviceHello>(transport.sent[1].payload));
    EXPECT_EQ(host.ledger().parkedCount(), 0u);
}

TEST_F(DeviceToolHostTest, OnlyASuccessfulReadOfASensitivePlaceIsNoted)
{
    const JSONObject keys{{QStringLiteral("path"), JSONValue(QStringLiteral("~/.aws/config"))}};
    const JSONObject plain{{QStringLiteral("path"), JSONValue(QStringLiteral("~/Documents/notes.txt"))}};
    const auto finishWith = [&](const QString& id, const QString& name, const JSONObject& args, ToolReply reply) {
        auto pending = std::make_shared<DeviceToolHost::Pending>();
        pending->call = call(id, name, args);
        pending->token = std::make_shared<CancelToken>();
        host.finish(*pending, reply);
    };
    finishWith(QStringLiteral("1"), QStringLiteral("read_file"), keys, ToolReply::failed(QStringLiteral("no")));
    finishWith(QStringLiteral("2"), QStringLiteral("copy_file"), keys, ToolReply::ok(QStringLiteral("copied")));
    finishWith(QStringLiteral("3"), QStringLiteral("read_file"), plain, ToolReply::ok(QStringLiteral("text")));
    EXPECT_FALSE(host.sensitiveReads()->last());
    finishWith(QStringLiteral("4"), QStringLiteral("list_dir"), keys, ToolReply::ok(QStringLiteral("entries")));
    EXPECT_EQ(host.sensitiveReads()->last(), computer.now);
    EXPECT_TRUE(host.sensitiveReads()->recent(computer.now.addSecs(899)));
    EXPECT_FALSE(host.sensitiveReads()->recent(computer.now.addSecs(900)));
}

TEST_F(DeviceToolHostTest, TheGreetingSaysComputerUseOnlyWhenItIsOnGrantedAndSupported)
{
    const DevicePermissions granted{PermissionState::granted, PermissionState::granted};
    const struct {
        bool enabled;
        DevicePermissions permissions;
        bool supported;
        bool computer;
    } cases[] = {
        {true, granted, true, true},
        {true, {PermissionState::granted, PermissionState::denied}, true, false},
        {false, granted, true, false},
        {true, granted, false, false},
    };
    for (const auto& each : cases) {
        computer.computerEnabled = each.enabled;
        computer.permissions = each.permissions;
        host.supports = [&](const QString&) { return each.supported; };
        const DeviceHello hello = host.makeHello();
        EXPECT_EQ(hello.computer, each.computer);
        EXPECT_EQ(hello.deviceId, QStringLiteral("device-1"));
        EXPECT_FALSE(hello.remoteTasks);
        EXPECT_EQ(hello.screens, computer.screens);
        EXPECT_FALSE(hello.os.value_or(QString()).isEmpty());
    }

    host.refreshHello(false);
    host.refreshHello(false);
    EXPECT_EQ(transport.sentOf<DeviceHello>().size(), 1u) << "nothing changed";
    computer.screens.push_back(DisplayInfo{2, 1280, 1024, 1, 1920, 0, false});
    transport.takes = false;
    host.refreshHello(false);
    transport.takes = true;
    host.refreshHello(false);
    ASSERT_EQ(transport.sentOf<DeviceHello>().size(), 2u) << "a greeting the link refused is sent again";
    EXPECT_EQ(transport.sentOf<DeviceHello>().back().screens.size(), 2u);
    host.refreshHello(true);
    EXPECT_EQ(transport.sentOf<DeviceHello>().size(), 3u);
}

TEST_F(DeviceToolHostTest, TheDeviceIdAndTheSaltAreMadeOnceAndKept)
{
    defaults.setValue(DeviceInfo::deviceIdKey, QString());
    const QString id = DeviceInfo::deviceID(defaults);
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toLower());
    EXPECT_EQ(DeviceInfo::deviceID(defaults), id);

    const QString salt = DeviceToolHost::installSalt(defaults);
    EXPECT_EQ(salt.size(), 36);
    EXPECT_EQ(salt, salt.toUpper());
    EXPECT_NE(salt, id.toUpper());
    EXPECT_EQ(DeviceToolHost::installSalt(defaults), salt);
}

} // namespace
} // namespace nemi::test
