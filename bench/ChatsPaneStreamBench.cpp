// One streamed piece of an answer, from the chat store to the Chats pane's
// painted pixels: the store names the changed message, the transcript lays
// out and measures again only that row, scrolls to the bottom, and the event
// loop paints what that made dirty into the shown pane's backing store, as on
// screen. A chat of 500 messages against one of 6: the time must not grow
// with the chat. Then whole answers of 2 KB to 256 KB streamed in pieces of
// about forty words, whose last pieces must cost about what the first did,
// one answer of 1 MB in a single piece, and the pane shown on a chat whose
// answer is long against one whose answer is short.
#include "ui/chat/ChatTextView.h"
#include "ui/chat/ReplyText.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/MessageRow.h"

#include "GuiBenchMain.h"
#include "PieceTimes.h"
#include "StreamedAnswer.h"
#include "support/render/PaintCount.h"
#include "ui/home/ChatsPaneHarness.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

// Shows the pane and waits for it on screen.
void showPane(ChatsDetail& pane)
{
    pane.show();
    while (!pane.windowHandle() || !pane.windowHandle()->isExposed()) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

void answerIntoPane(benchmark::State& state, const std::vector<QString>& pieces)
{
    test::ChatsPaneHarness chat;
    chat.harness.signIn(QStringLiteral("ada@example.org"));
    ConversationStore& store = chat.chats;
    const QString conversation = QStringLiteral("c1");
    store.setCurrentConversationID(conversation);
    store.taskStarted(QStringLiteral("now"), QStringLiteral("Why does the release build fail?"), conversation);
    store.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("Here "));
    ChatsDetail& pane = chat.pane();
    showPane(pane);
    bench::streamAnswer(state, pieces,
        [&](const QString& piece) { store.agentMessage(QStringLiteral("now"), std::nullopt, piece); },
        [&] {
            MessageRow* row = pane.transcript().messageRow(store.currentMessageList().back().id);
            return !row || !row->reply() || row->reply()->showsAll();
        });
    MessageRow* row = pane.transcript().messageRow(store.currentMessageList().back().id);
    if (!row || !row->reply() || !row->reply()->shownText().trimmed().endsWith(pieces.back().trimmed())) {
        state.SkipWithError("the answer's end is not shown");
    }
}

void streamedAnswerIntoPane(benchmark::State& state)
{
    answerIntoPane(state, bench::answerPieces(state.range(0) * 1024));
}
BENCHMARK(streamedAnswerIntoPane)->Arg(2)->Arg(32)->Arg(256)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

void onePieceIntoPane(benchmark::State& state)
{
    answerIntoPane(state, {bench::longAnswer(state.range(0) * 1024)});
}
BENCHMARK(onePieceIntoPane)->Arg(1024)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

// The pane shown on a chat whose finished answer is this long: the time to
// its first paint, and to the turn that exposed it (a reply shown in steps
// may take a few of those turns meanwhile).
void openPaneOnAnswer(benchmark::State& state)
{
    test::ChatsPaneHarness chat;
    chat.harness.signIn(QStringLiteral("ada@example.org"));
    ConversationStore& store = chat.chats;
    const QString conversation = QStringLiteral("c1");
    store.setCurrentConversationID(conversation);
    store.taskStarted(QStringLiteral("now"), QStringLiteral("Why does the release build fail?"), conversation);
    store.agentMessage(QStringLiteral("now"), bench::longAnswer(state.range(0) * 1024), std::nullopt);
    ChatsDetail& pane = chat.pane();
    test::PaintCount painted;
    pane.installEventFilter(&painted);
    double firstPaint = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pane.show();
        while (painted.paints == 0) {
            QCoreApplication::processEvents();
        }
        firstPaint = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        showPane(pane);
    }
    state.counters["first paint ms"] = firstPaint;
}
BENCHMARK(openPaneOnAnswer)->Arg(2)->Arg(256)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

void tokenIntoPane(benchmark::State& state)
{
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
    showPane(pane);
    pane.transcript().takeMeasured();

    // The answer's text, where each piece must show.
    MessageRow* row = pane.transcript().messageRow(store.currentMessageList().back().id);
    ChatTextView* text = row ? row->reply()->caretHolder() : nullptr;
    if (!text) {
        state.SkipWithError("the streamed answer is not shown");
        return;
    }
    test::PaintCount painted;
    text->installEventFilter(&painted);
    bench::PieceTimes pieces;
    for (auto _ : state) {
        pieces.start();
        store.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("word "));
        QCoreApplication::processEvents();
        pieces.stop();
    }
    pieces.report(state);
    if (painted.paints < state.iterations()) {
        state.SkipWithError("a piece of the answer was not painted");
    }
    state.counters["messages"] = static_cast<double>(store.currentMessageList().size());
    state.counters["rows made"] = static_cast<double>(pane.transcript().madeRows());
    state.counters["rows measured"] = static_cast<double>(pane.transcript().takeMeasured()) / static_cast<double>(state.iterations());
}
BENCHMARK(tokenIntoPane)->Arg(6)->Arg(500)->ArgName("messages")->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace
} // namespace nemi

int main(int argc, char** argv)
{
    return nemi::bench::runGuiBenchmarks<QApplication>(argc, argv);
}
