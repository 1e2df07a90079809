// One tool call on its whole road through the device tool host: the frame
// decoded, the ledger, the decision with the policy, a tool that does
// nothing on the executor queue, the finish with its log row, and the result
// frame encoded; then the same for a call the policy asks about, approved on
// its card at once. Beside them, the same frames only decoded and encoded,
// to see what the host adds.
#include "agent/DeviceToolHost.h"
#include "core/protocol/ProtocolCodec.h"
#include "core/protocol/ServerMessage.h"
#include "support/agent/ScriptedApproval.h"
#include "support/platform/ManualTimers.h"
#include "tools/ActionLog.h"
#include "tools/ExecutorQueues.h"

#include <QCoreApplication>
#include <QEventLoop>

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
    const QString home = QStringLiteral("/home/ada");
    DeviceToolHost host{DeviceToolHost::Parts{
        .send =
            [&](const ClientMessage& message) {
                written = ProtocolCodec::encode(message).value_or(QByteArray());
                if (std::holds_alternative<ToolResult>(message.payload)) {
                    loop.quit();
                }
                return true;
            },
        .environment =
            DeviceEnvironment{
                .deviceID = QStringLiteral("device-1"),
                .computerEnabled = [] { return false; },
                .permissions = [] { return DevicePermissions{}; },
                .frontmostBundle = [] { return std::optional<QString>(); },
                .resolvePath = [&](const QString& path) { return std::optional(home + path.mid(1)); },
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
    }};
    host.execute = [](const ToolInvocation&, std::shared_ptr<CancelToken>, DeviceToolHost::Completion done) {
        done(ToolReply::ok(QStringLiteral("entries: 0")));
    };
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

} // namespace
} // namespace nemi

BENCHMARK_MAIN();
