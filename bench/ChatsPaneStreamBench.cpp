// One streamed piece of an answer, from the chat store to the Chats pane's
// painted pixels, with the pane in the home window as a person sees it:
// beside the sidebar, over the backdrop that drifts (and repaints) four times
// a second while the window is active. The store names the changed message,
// the transcript lays out and measures again only that row, scrolls to the
// bottom, and the event loop paints what that made dirty into the window's
// backing store. A chat of 500 messages against one of 6: the time must not
// grow with the chat. Then whole answers of 2 KB to 256 KB streamed in pieces
// of about forty words, whose last pieces must cost about what the first
// did, the same 256 KB at a model's pace, whose share of the GUI thread at
// the end must be about that at its start, answers whose pieces all come at
// once through the socket's reader, one answer of 1 MB in a single piece,
// answers left on screen at rest, which must cost what a short one does, and
// the pane shown on a chat whose answer is long against one whose answer is
// short.
#include "platform/QtTimers.h"
#include "service/MessageReader.h"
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
#include <QJsonDocument>
#include <QJsonObject>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace nemi {
namespace {

using namespace Qt::StringLiterals;

// Shows the pane and waits for it on screen.
void showPane(ChatsDetail& pane)
{
    pane.show();
    while (!pane.windowHandle() || !pane.windowHandle()->isExposed()) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

// The pane in the active home window on a chat whose answer has begun, its
// clock moving with real time; null, with the bench stopped, if the window
// did not come up with its backdrop drifting.
ChatsDetail* paneOnAnswer(benchmark::State& state, test::ChatsPaneHarness& chat)
{
    chat.design.timers.followRealTime();
    chat.harness.signIn(QStringLiteral("ada@example.org"));
    ConversationStore& store = chat.chats;
    const QString conversation = QStringLiteral("c1");
    store.setCurrentConversationID(conversation);
    store.taskStarted(QStringLiteral("now"), QStringLiteral("Why does the release build fail?"), conversation);
    store.agentMessage(QStringLiteral("now"), std::nullopt, QStringLiteral("Here "));
    ChatsDetail* pane = chat.paneInHome();
    if (!pane) {
        state.SkipWithError("the home window did not come up active, its backdrop drifting");
    }
    return pane;
}

// Whether the answer's row shows the whole of its text, or is out of view.
bool answerShown(const ChatsDetail& pane, const ConversationStore& store)
{
    MessageRow* row = pane.transcript().messageRow(store.currentMessageList().back().id);
    return !row || !row->reply() || row->reply()->showsAll();
}

void answerIntoPane(benchmark::State& state, const std::vector<QString>& pieces)
{
    test::ChatsPaneHarness chat;
    ChatsDetail* shown = paneOnAnswer(state, chat);
    if (!shown) {
        return;
    }
    ChatsDetail& pane = *shown;
    ConversationStore& store = chat.chats;
    bench::streamAnswer(state, pieces,
        [&](const QString& piece) { store.agentMessage(QStringLiteral("now"), std::nullopt, piece); },
        [&] { return answerShown(pane, store); });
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

void pacedAnswerIntoPane(benchmark::State& state)
{
    test::ChatsPaneHarness chat;
    if (!paneOnAnswer(state, chat)) {
        return;
    }
    bench::paceAnswer(state, bench::answerPieces(state.range(0) * 1024), std::chrono::milliseconds(20),
        [&](const QString& piece) { chat.chats.agentMessage(QStringLiteral("now"), std::nullopt, piece); });
}
BENCHMARK(pacedAnswerIntoPane)->Arg(256)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

void onePieceIntoPane(benchmark::State& state)
{
    answerIntoPane(state, {bench::longAnswer(state.range(0) * 1024)});
}
BENCHMARK(onePieceIntoPane)->Arg(1024)->Arg(8192)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

// An answer whose pieces of 2 KB all come at once, as from a service that
// writes faster than the program shows: each frame read off the GUI thread
// and handed back to the chat's store as the agent socket's are. The time
// until the whole answer is shown and the longest turn of the event loop
// meanwhile.
void floodIntoPane(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    test::ChatsPaneHarness chat;
    ChatsDetail* pane = paneOnAnswer(state, chat);
    if (!pane) {
        return;
    }
    ConversationStore& store = chat.chats;
    QtTimers clock;
    MessageReader reader(PacedQueue::turnBudget, clock, [&](std::uint64_t, const MessageReader::Reading& reading) {
        const auto& message = std::get<ServerMessage::AgentMessage>(reading->payload);
        store.agentMessage(message.task, message.text, message.delta);
    });
    const std::vector<QString> pieces = bench::answerPieces(state.range(0) * 1024, 2048);
    const qsizetype whole = store.currentMessageList().back().text.size() + state.range(0) * 1024;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    double longest = 0;
    double shown = 0;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        for (const QString& piece : pieces) {
            const QJsonObject frame{{u"v"_s, ProtocolCodec::version}, {u"type"_s, u"agent.message"_s},
                {u"task"_s, u"now"_s}, {u"delta"_s, piece}};
            reader.read(0, QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
        }
        while (store.currentMessageList().back().text.size() < whole || !answerShown(*pane, store)) {
            const Clock::time_point turn = Clock::now();
            QCoreApplication::processEvents();
            longest = std::max(longest, since(turn));
        }
        shown = since(begin);
    }
    state.counters["pieces"] = static_cast<double>(pieces.size());
    state.counters["longest ms"] = longest;
    state.counters["shown ms"] = shown;
}
BENCHMARK(floodIntoPane)->Arg(256)->Arg(1024)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

// A finished answer of this length left on screen in the active home window:
// the share of a processor the GUI thread uses over ten seconds at rest,
// while the backdrop drifts behind it.
void answerAtRestInPane(benchmark::State& state)
{
    test::ChatsPaneHarness chat;
    ChatsDetail* pane = paneOnAnswer(state, chat);
    if (!pane) {
        return;
    }
    ConversationStore& store = chat.chats;
    store.agentMessage(QStringLiteral("now"), bench::longAnswer(state.range(0) * 1024), std::nullopt);
    store.taskDone(QStringLiteral("now"), QStringLiteral("c1"));
    while (!answerShown(*pane, store)) {
        QCoreApplication::processEvents();
    }
    bench::reportShareAtRest(state);
}
BENCHMARK(answerAtRestInPane)->Arg(2)->Arg(34)->Arg(1024)->ArgName("KB")->Unit(benchmark::kMillisecond)->Iterations(1);

// The pane shown on a chat whose finished answer is this long: the time to
// its first paint, and to the turn that exposed it (a reply shown in steps
// may take a few of those turns meanwhile).
void openPaneOnAnswer(benchmark::State& state)
{
    test::ChatsPaneHarness chat;
    chat.design.timers.followRealTime();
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
    chat.design.timers.followRealTime();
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

    ChatsDetail* shown = chat.paneInHome();
    if (!shown) {
        state.SkipWithError("the home window did not come up active, its backdrop drifting");
        return;
    }
    ChatsDetail& pane = *shown;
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
