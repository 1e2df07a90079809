// The two frames on the hot road of computer use: a tool call read from the
// socket, and a tool result with a full-size screenshot written to it.
#include "core/protocol/ClientMessage.h"
#include "core/protocol/ProtocolCodec.h"
#include "core/protocol/ServerMessage.h"

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

void decodeToolCall(benchmark::State& state)
{
    const QByteArray frame = QByteArrayLiteral(
        R"({"v":1,"type":"tool.call","id":"call_01HZX3K9T2","tool":"computer",)"
        R"("args":{"action":"left_click","coordinate":[812,433],"text":"shift"},)"
        R"("risk":"t1","task":"task_7f3a","step":4,"intent":"Open the Send menu",)"
        R"("expiresAt":"2026-03-01T10:20:30.123Z","device":"dev_5c1e"})");
    for (auto _ : state) {
        auto message = ProtocolCodec::decodeServer(frame);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(decodeToolCall);

void encodeToolResultWithImage(benchmark::State& state)
{
    // Base64 text of the largest screenshot a result carries.
    QString image(ToolResult::maxImageLength, Qt::Uninitialized);
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (qsizetype i = 0; i < image.size(); ++i) {
        image[i] = QLatin1Char(alphabet[(i * 7 + i / 64) % 64]);
    }
    ToolResult result = ToolResult::withOutcome(
        QStringLiteral("call_01HZX3K9T2"), ToolOutcome::ok, QStringLiteral("Clicked at (812, 433). The screen changed."));
    result.image = image;
    result.screen = ScreenMeta{1, 1280, 800, 2, 0, 0, 1440, 900, 3};
    result.frontmost = QStringLiteral("org.mozilla.firefox");
    result.cursor = PixelPoint{812, 433};
    result.settled = true;
    result.changed = true;
    const ClientMessage message{result};
    for (auto _ : state) {
        auto bytes = ProtocolCodec::encode(message);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * ToolResult::maxImageLength);
}
BENCHMARK(encodeToolResultWithImage)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nemi

BENCHMARK_MAIN();
