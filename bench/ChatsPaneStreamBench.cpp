// One streamed piece of an answer, from the chat store to the Chats pane's
// painted pixels: the store names the changed message, the transcript lays
// out and measures again only that row, scrolls to the bottom, and the pane
// paints. A chat of 500 messages against one of 6: the time must not grow
// with the chat.
#include "ui/home/ChatTranscriptView.h"

#include "GuiBenchMain.h"
#include "ui/home/ChatsPaneHarness.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

// painted: 1 paints the whole pane after each piece, 0 stops at the layout.
void tokenIntoPane(benchmark::State& state)
{
    const bool painted = state.range(1) != 0;
    test::ChatsPaneHarness chat;
    chat.harness.signIn(QStringLiteral("ada@example.org"));
    ConversationStore& store = chat.chats;
    const QString conversation = QStringLiteral("c1");
    // Each earlier task leaves a prompt and its answer of about 270 characters.
    const QString answer = QStringLiteral("I moved **3 files** to `~/Archive` and kept the rest where they were, ").repeated(4);
    for (std::int64_t task = 0; task < state.range(0) / 2; ++task) {
        const QString id = QStringLiteral("T%1").arg(task);
        store.taskStarted(id, QStringLiteral("Question %1 about the files in my projects").arg(task), conversation);
        store.agentMessage(id, QStringLiteral("Answer %1: ").arg(task) + answer, std::nullopt);
    }
    store.setCurrentConversationID(conversation);
    store.taskStarted(QStringLiteral("now"), QStringLiteral("And now?"), conversation);
    store.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("Here "));

    ChatsDetail& pane = chat.pane();
    pane.show();
    QApplication::processEvents();
    QImage pixels(pane.size() * pane.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(pane.devicePixelRatio());

    for (auto _ : state) {
        store.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("word "));
        if (painted) {
            QPainter painter(&pixels);
            pane.render(&painter);
        }
    }
    state.counters["messages"] = static_cast<double>(store.currentMessageList().size());
    state.counters["rows made"] = static_cast<double>(pane.transcript().madeRows());
}
BENCHMARK(tokenIntoPane)
    ->ArgsProduct({{6, 500}, {0, 1}})
    ->ArgNames({"messages", "painted"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

} // namespace
} // namespace nemi

int main(int argc, char** argv)
{
    return nemi::bench::runGuiBenchmarks<QApplication>(argc, argv);
}
