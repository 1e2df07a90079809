// A long answer streamed into the Chats tab while the home window stays
// open on its chat: the reply's bubble grows with every piece, and what the
// program holds for it must not grow with the count of its heights, nor
// stay once the bubble is no longer drawn at them.

#include "app/LiveApp.h"
#include "chat/ConversationStore.h"
#include "ui/design/DesignContext.h"
#include "ui/design/SurfaceCache.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/HomeWindowController.h"
#include "ui/home/MessageRow.h"
#include "ui/chat/ReplyText.h"

#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace nemi {
namespace {

// A text as a JSON string.
QString quoted(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

class LongAnswerProgramTest : public test::ProgramTest {};

// 32 KB in 144 pieces a quarter of a second apart, as a long answer comes,
// the Chats tab open on its chat; then a minute with the window still open.
TEST_F(LongAnswerProgramTest, ALongAnswerStreamedIntoTheOpenChatLeavesTheProgramNearWhereItWas)
{
    constexpr int pieces = 144;
    constexpr int answerBytes = 32 * 1024;
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, R"({"conversations":[{"id":"c1","title":"Oslo","updatedAt":"2026-03-01T10:00:00Z","preview":"p"}]})"});
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/c1"),
        {200, R"({"id":"c1","title":"Oslo","createdAt":"2026-03-01T10:00:00Z","updatedAt":"2026-03-01T10:00:00Z",
                  "messages":[{"id":"m1","role":"user","text":"Tell me about Oslo","createdAt":"2026-03-01T10:00:00Z"}]})"});
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-long"));
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;

    app.home().show(HomeTab::chats, QStringLiteral("c1"));
    HomeWindow* window = exposedHomeWindow(app);
    ASSERT_NE(window, nullptr);
    auto* pane = window->findChild<ChatsDetail*>();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return pane->transcript().messageRow(QStringLiteral("m1")) != nullptr; }))
        << "the chat never opened";

    const QString prompt = QStringLiteral("Tell me more about Oslo");
    ASSERT_TRUE(app.model().ask(prompt, QStringLiteral("c1")));
    QString task;
    ASSERT_TRUE(processEventsUntil([&] {
        task = agent->startedTask(prompt).value_or(QString());
        return !task.isEmpty();
    })) << "no task.start with the prompt";
    const auto send = [&](const QString& type, const QString& fields) {
        agent->sendText(QStringLiteral(R"({"v":1,"type":"%1","task":"%2",%3})").arg(type, task, fields));
    };
    send(QStringLiteral("agent.state"), QStringLiteral(R"("state":"working","label":"")"));
    send(QStringLiteral("agent.conversation"), QStringLiteral(R"("conversation":"c1","title":"Oslo")"));
    // Settled with the question and the typing row drawn: where it was.
    processEventsUntil([] { return false; }, 3000);
    const SurfaceCache& pictures = app.design().surfaces();
    const std::size_t heldBefore = pictures.bytes();
    const long long before = test::residentBytes();

    QString answer;
    for (int piece = 0; piece < pieces; ++piece) {
        QString words;
        for (int word = 0; words.size() < answerBytes / pieces - 2; ++word) {
            words += QStringLiteral("fjord%1 ").arg((piece * 7 + word) % 10);
        }
        // A paragraph every few pieces, as prose comes.
        words += piece % 6 == 5 ? QStringLiteral("\n\n") : QStringLiteral(" ");
        answer += words;
        send(QStringLiteral("agent.message"), QStringLiteral(R"("delta":%1)").arg(quoted(words)));
        processEventsUntil([] { return false; }, 250);
    }
    ASSERT_GE(answer.size(), answerBytes - pieces);
    const QString answerID = ConversationStore::streamingID(task);
    const auto shown = [&] {
        MessageRow* row = pane->transcript().messageRow(answerID);
        return row && row->reply() && row->reply()->text() == answer;
    };
    ASSERT_TRUE(processEventsUntil(shown, 30000))
        << "the whole answer was never shown: " << [&] {
               MessageRow* row = pane->transcript().messageRow(answerID);
               return !row ? std::string("no row") : !row->reply() ? std::string("no reply")
                   : row->reply()->text().left(80).toStdString() + " ... " + std::to_string(row->reply()->text().size())
                       + " of " + std::to_string(answer.size());
           }();
    send(QStringLiteral("agent.message"), QStringLiteral(R"("text":%1)").arg(quoted(answer)));
    send(QStringLiteral("task.done"), QStringLiteral(R"("summary":"","conversation":"c1")"));
    ASSERT_TRUE(processEventsUntil([&] { return !app.model().agentBusy(); }));
    const long long streamed = test::residentBytes();

    // The window stays open on the chat.
    processEventsUntil([] { return false; }, std::chrono::milliseconds(2 * SurfaceCache::idleTime).count());
    const long long after = test::residentBytes();
    std::printf("resident: %lld MB before, %lld MB streamed, %lld MB a minute on; pictures %zu KB before, %zu KB after\n",
        before >> 20, streamed >> 20, after >> 20, heldBefore >> 10, pictures.bytes() >> 10);
    EXPECT_LE(static_cast<double>(after - before) / (1 << 20), test::bounds::longAnswerMostGrowthMB) << (after - before) / 1024 / 1024 << " MB more than before the answer";
    // The bubble is as tall as the whole answer now: none of its heights,
    // past or present, is held as a picture; only what was drawn before it
    // and the small pieces its shadow is drawn from.
    EXPECT_LE(pictures.bytes(), heldBefore + SurfaceCache::largestKept / 2)
        << pictures.bytes() / 1024 << " KB of pictures held, " << heldBefore / 1024 << " KB before the answer";
    keepInBothSchemes(app, QStringLiteral("chats-long-answer"));
}

} // namespace
} // namespace nemi
