// One tool call on its whole road through the device tool host: the frame
// decoded, the ledger, the decision with the policy, a tool that does
// nothing on the executor queue, the finish with its log row, and the result
// frame encoded; then the same for a call the policy asks about, approved on
// its card at once. Beside them, the same frames only decoded and encoded,
// to see what the host adds. Then a large call and a flood of calls, each
// read where it came in (as the socket did) beside read through the socket's
// reader, with the longest the GUI thread was kept from turning.
#include "agent/DeviceToolHost.h"
#include "core/agent/CallLedger.h"
#include "platform/QtTimers.h"
#include "service/AgentClient.h"
#include "service/MessageReader.h"
#include "core/protocol/ProtocolCodec.h"
#include "core/protocol/ServerMessage.h"
#include "support/agent/ScriptedApproval.h"
#include "support/platform/ManualTimers.h"
#include "support/program/GuiTimerWatch.h"
#include "tools/ActionLog.h"
#include "tools/ExecutorQueues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

QByteArray callFrame(std::int64_t n, const char* risk = "t0")
{
    return QStringLiteral(R"({"v":1,"type":"tool.call","id":"call-%1","tool":"list_dir",)"
                          R"("args":{"path":"~/Documents/Projects"},"risk":"%2","task":"task-1","step":%1})")
        .arg(n)
        .arg(QLatin1String(risk))
        .toUtf8();
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "nemi_bench_agent_host";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const QString home = QStringLiteral("/home/ada");

// The host's parts over a computer that answers at once, sending through `send`.
DeviceToolHost::Parts partsOf(ApprovalPresenting& approval, ActionLog& log, ExecutorQueues& queues, Timers& timers,
    DeviceToolHost::Send send)
{
    return DeviceToolHost::Parts{
        .send = std::move(send),
        .environment =
            DeviceEnvironment{
                .deviceID = QStringLiteral("device-1"),
                .computerEnabled = [] { return false; },
                .permissions = [] { return DevicePermissions{}; },
                .frontmostBundle = [] { return std::optional<QString>(); },
                .resolvePath = [](const QString& path) { return std::optional(home + path.mid(1)); },
                .screens = [] { return std::vector<DisplayInfo>(); },
                .now = [] { return QDateTime::currentDateTimeUtc(); },
                .requestPermission = [](Permission, PermissionState) {},
                .allowComputer = [] {},
            },
        .approval = approval,
        .policy = PolicyEngine(PolicyEngine::defaultBlocklist(), home),
        .log = log,
        .redactor = ArgsRedactor(QStringLiteral("salt")),
        .home = home,
        .queue = queues.executor,
        .releaseQueue = queues.release,
        .timers = timers,
    };
}

void answerAtOnce(DeviceToolHost& host)
{
    host.execute = [](const ToolInvocation&, std::shared_ptr<CancelToken>, DeviceToolHost::Completion done) {
        done(ToolReply::ok(QStringLiteral("entries: 0")));
    };
}

// Runs each call, asked on a card and approved at once when `risk` says so.
void callsThroughTheHost(benchmark::State& state, const char* risk)
{
    application();
    test::ScriptedApproval approval;
    ManualTimers timers;
    ActionLog log{std::nullopt, ActionLog::standardMaxBytes, ActionLog::standardMaxEntries};
    ExecutorQueues queues;
    QEventLoop loop;
    QByteArray written;
    DeviceToolHost host{partsOf(approval, log, queues, timers, [&](const ClientMessage& message) {
        written = ProtocolCodec::encode(message).value_or(QByteArray());
        if (std::holds_alternative<ToolResult>(message.payload)) {
            loop.quit();
        }
        return true;
    })};
    answerAtOnce(host);
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto message = ProtocolCodec::decodeServer(callFrame(++n, risk));
        host.handle(std::get<ToolCall>(message->payload));
        const bool asked = approval.showing;
        if (asked) {
            approval.answer(QStringLiteral("approve"));
        }
        loop.exec();
        if (asked) {
            // A yes stands for the rest of the task; every call here asks anew.
            host.taskEnded(QStringLiteral("task-1"));
        }
        benchmark::DoNotOptimize(written);
    }
}

void oneCallThroughTheHost(benchmark::State& state)
{
    callsThroughTheHost(state, "t0");
}
BENCHMARK(oneCallThroughTheHost)->Unit(benchmark::kMicrosecond);

void oneApprovedCallThroughTheHost(benchmark::State& state)
{
    callsThroughTheHost(state, "high");
}
BENCHMARK(oneApprovedCallThroughTheHost)->Unit(benchmark::kMicrosecond);

void theSameFramesOnly(benchmark::State& state)
{
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto message = ProtocolCodec::decodeServer(callFrame(++n));
        const ToolCall& call = std::get<ToolCall>(message->payload);
        auto bytes = ProtocolCodec::encode(
            ClientMessage{ToolResult::withOutcome(call.id, ToolOutcome::ok, QStringLiteral("entries: 0"))});
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(theSameFramesOnly)->Unit(benchmark::kMicrosecond);

// What the GUI thread goes through when the service sends a large call, or
// thousands of calls at once: each frame read and handed to the host where
// it came in, as the socket did, beside the frames going through its reader,
// which reads them on a thread of its own and hands them on a few per turn
// of the event loop. "stall_ms" is the longest a 1 ms timer on the GUI
// thread was kept waiting; the time is until every call was answered.
class Flood {
public:
    // The frames of each round, whose calls have ids of their own.
    using Frames = std::function<std::vector<QString>(int round)>;

    explicit Flood(Frames frames)
        : m_frames(std::move(frames))
    {
        answerAtOnce(m_host);
    }

    void run(benchmark::State& state, bool throughTheReader)
    {
        double stall = 0;
        int round = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const std::vector<QString> frames = m_frames(++round);
            const std::size_t target = m_answered + frames.size();
            state.ResumeTiming();
            const test::GuiTimerWatch watch(std::chrono::milliseconds(1));
            for (const QString& frame : frames) {
                if (throughTheReader) {
                    m_reader.read(0, frame);
                } else {
                    handle(ProtocolCodec::decodeServerMessage(frame));
                }
            }
            // The timer fires once more after the last answer, so a stall
            // that ended with it is seen too.
            QElapsedTimer since;
            while (m_answered < target || !since.isValid() || since.elapsed() < 3) {
                if (!since.isValid() && m_answered >= target) {
                    since.start();
                }
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            stall = std::max(stall, double(watch.worstLateness().count()));
        }
        state.counters["stall_ms"] = stall;
    }

private:
    void handle(const MessageReader::Reading& reading) { m_host.handle(std::get<ToolCall>(reading->payload)); }

    Frames m_frames;
    std::size_t m_answered = 0;
    test::ScriptedApproval m_approval;
    ManualTimers m_timers;
    QtTimers m_clock;
    ActionLog m_log{std::nullopt, ActionLog::standardMaxBytes, ActionLog::standardMaxEntries};
    ExecutorQueues m_queues;
    DeviceToolHost m_host{partsOf(m_approval, m_log, m_queues, m_timers, [this](const ClientMessage& message) {
        m_answered += std::holds_alternative<ToolResult>(message.payload) ? 1 : 0;
        return true;
    })};
    MessageReader m_reader{PacedQueue::turnBudget, m_clock,
        [this](std::uint64_t, const MessageReader::Reading& reading) { handle(reading); }};
};

// A call of 7.9 MB: 440,000 argument values, each 18 bytes of the frame.
std::vector<QString> largeCall(int round)
{
    QString args;
    for (int key = 0; key < 440000; ++key) {
        args += QStringLiteral(R"("arg-%1":"xy",)").arg(key, 6, 10, QChar(u'0'));
    }
    return {QStringLiteral(R"({"v":1,"type":"tool.call","id":"%1","tool":"read_file","args":{%2"x":0},"risk":"t0"})")
            .arg(round)
            .arg(args)};
}

std::vector<QString> fiveThousandCalls(int round)
{
    std::vector<QString> frames;
    for (std::int64_t n = 1; n <= 5000; ++n) {
        frames.push_back(QString::fromUtf8(callFrame(round * 10000 + n)));
    }
    return frames;
}

void frames(benchmark::State& state, Flood::Frames made, bool throughTheReader)
{
    application();
    Flood(std::move(made)).run(state, throughTheReader);
}
BENCHMARK_CAPTURE(frames, largeCallReadWhereItCame, largeCall, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(frames, largeCallThroughTheReader, largeCall, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(frames, fiveThousandCallsReadWhereTheyCame, fiveThousandCalls, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(frames, fiveThousandCallsThroughTheReader, fiveThousandCalls, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What the host read of a call's arguments before it left out those past
// any tool's: the log's summary, the ledger's digest and a copy of the
// call, for the large call above.
void readingTheLargeCallsArguments(benchmark::State& state)
{
    const auto message = ProtocolCodec::decodeServerMessage(largeCall(0).front());
    const ToolCall& call = std::get<ToolCall>(message->payload);
    const ArgsRedactor redactor(QStringLiteral("salt"));
    CallLedger ledger(CallLedger::standardCapacity, CallLedger::standardOutboxLimit,
        [] { return std::chrono::steady_clock::now(); });
    for (auto _ : state) {
        const QString summary = redactor.summary(call.tool, call.args);
        ledger.forget();
        const CallLedger::Begin begun = ledger.begin(call);
        const ToolCall copy = call;
        benchmark::DoNotOptimize(summary);
        benchmark::DoNotOptimize(begun);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(readingTheLargeCallsArguments)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace nemi

BENCHMARK_MAIN();
