// One streamed piece of an answer, from the chat store to the chat bar's
// painted pixels: the store names the changed message, the bar makes its
// snapshot and lays out the answer's row again, and the event loop paints
// what that made dirty into the shown panel's backing store, as on screen. A
// chat of 500 messages against one of 6 (the rows the bar shows): the time
// must not grow with the chat. Then whole answers of 2 KB to 256 KB streamed
// in pieces of about forty words, whose last pieces must cost about what the
// first did, one answer of 1 MB in a single piece, and answers left on
// screen at rest, which must cost what a short one does.
#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/chat/ChatTextView.h"
#include "ui/chat/ReplyText.h"
#include "ui/chat/RowView.h"
#include "ui/chat/TranscriptView.h"

#include "ui/chat/ChatBarHarness.h"

#include "GuiBenchMain.h"
#include "PieceTimes.h"
#include "StreamedAnswer.h"
#include "support/render/PaintCount.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

// Opens the bar on its current chat, expanded and at rest.
void openBar(test::ChatBarHarness& chat)
{
    ChatBarController& bar = chat.bar();
    bar.show(std::nullopt);
    chat.advance(std::chrono::seconds(1));
    bar.state().setExpanded(true);
    chat.advance(std::chrono::seconds(1));
    ChatBarPanel& panel = *bar.panel();
    while (!panel.windowHandle() || !panel.windowHandle()->isExposed()) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

// The last answer's reply.
const ReplyText& lastReply(test::ChatBarHarness& chat)
{
    return *chat.bar().view()->surface().transcript()->rowViews().back()->reply();
}

// The task "now" started in the current chat "c1", on a clock that follows
// real time.
ConversationStore& startTask(test::ChatBarHarness& chat)
{
    chat.design.timers.followRealTime();
    ConversationStore& store = chat.chats;
    store.setCurrentConversationID(QStringLiteral("c1"));
    store.taskStarted(QStringLiteral("now"), QStringLiteral("Why does the release build fail?"), QStringLiteral("c1"));
    return store;
}

void answerIntoChat(benchmark::State& state, const std::vector<QString>& pieces)
{
    test::ChatBarHarness chat;
    ConversationStore& store = startTask(chat);
    store.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("Here "));
    openBar(chat);
    bench::streamAnswer(state, pieces,
        [&](const QString& piece) { store.agentMessage(QStringLiteral("now"), std::nullopt, piece); },
        [&] { return lastReply(chat).showsAll(); });
    if (!lastReply(chat).shownText().trimmed().endsWith(pieces.back().trimmed())) {
        state.SkipWithError("the answer's end is not shown");
    }
}

void streamedAnswerIntoChat(benchmark::State& state)
{
    answerIntoChat(state, bench::answerPieces(state.range(0) * 1024));
}
BENCHMARK(streamedAnswerIntoChat)->Arg(2)->Arg(32)->Arg(256)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

void onePieceIntoChat(benchmark::State& state)
{
    answerIntoChat(state, {bench::longAnswer(state.range(0) * 1024)});
}
BENCHMARK(onePieceIntoChat)->Arg(1024)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

// A finished answer of this length left open in the bar: the share of a
// processor the GUI thread uses over ten seconds at rest.
void answerAtRestInChat(benchmark::State& state)
{
    test::ChatBarHarness chat;
    ConversationStore& store = startTask(chat);
    store.agentMessage(QStringLiteral("now"), bench::longAnswer(state.range(0) * 1024), std::nullopt);
    store.taskDone(QStringLiteral("now"), QStringLiteral("c1"));
    openBar(chat);
    while (!lastReply(chat).showsAll()) {
        QCoreApplication::processEvents();
    }
    bench::reportShareAtRest(state);
}
BENCHMARK(answerAtRestInChat)->Arg(2)->Arg(34)->Arg(1024)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

void tokenIntoChat(benchmark::State& state)
{
    test::ChatBarHarness chat;
    chat.design.timers.followRealTime();
    ConversationStore& store = chat.chats;
    const QString conversation = QStringLiteral("c1");
    // Each earlier task leaves a prompt and its answer.
    for (std::int64_t task = 0; task < state.range(0) / 2; ++task) {
        const QString id = QStringLiteral("T%1").arg(task);
        store.taskStarted(id, QStringLiteral("Question %1 about the files in my projects").arg(task), conversation);
        store.agentMessage(id, QStringLiteral("Answer %1: I moved **3 files** to `~/Archive`.").arg(task), std::nullopt);
    }
    store.setCurrentConversationID(conversation);
    store.taskStarted(QStringLiteral("now"), QStringLiteral("And now?"), conversation);
    store.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("Here "));

    ChatBarController& bar = chat.bar();
    openBar(chat);

    // The answer's text, where each piece must show.
    ChatTextView* answer = bar.view()->surface().transcript()->rowViews().back()->reply()->caretHolder();
    test::PaintCount painted;
    answer->installEventFilter(&painted);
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
}
BENCHMARK(tokenIntoChat)->Arg(6)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace
} // namespace nemi

int main(int argc, char** argv)
{
    return nemi::bench::runGuiBenchmarks<QApplication>(argc, argv);
}
