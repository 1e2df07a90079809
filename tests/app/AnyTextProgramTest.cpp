// Any text an answer may hold shows whole in bounded time and never holds
// the GUI thread long: a run with no spaces, a run of line breaks and one
// paragraph of megabytes are laid out in steps as a long answer is, and
// switching among chats of long answers keeps the GUI thread on time too.

#include "support/program/ChatsTabAnswer.h"

#include "core/chat/AnswerBound.h"
#include "core/chat/ChatBlocks.h"
#include "ui/chat/ChatTextView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <iostream>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class AnyTextProgramTest : public test::ChatsTabAnswerTest {
protected:
    // Shows an answer that is one character a reader sees, 256 KB long, in
    // pieces or in one, then leaves its chat for a new one, opens it again
    // from the service and goes to the Cats tab: each within the time any
    // text is given, the GUI timer on time throughout, every view's text
    // whole code points (a half of a pair is drawn as a replacement
    // character), and the views as many as its length, not its characters.
    void expectOneCharacterShownAndReopened(const QString& character, qsizetype pieceLength)
    {
        ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
        const QString answer = opening + character;
        for (qsizetype from = opening.size(); from < answer.size(); from += pieceLength) {
            task_->delta(answer.mid(from, pieceLength));
        }
        const test::GuiTimerWatch watch;
        expectShownInTime(answer, watch, test::bounds::anyTextShownWithin,
            pieceLength < character.size() ? test::bounds::guiMostLate : test::bounds::onePieceMostLate);
        MessageRow* row = answerRow();
        ASSERT_NE(row, nullptr);
        const ReplyText* reply = row->reply();
        EXPECT_LE(reply->blockCount(), static_cast<std::size_t>(answer.size() / (ChatBlockCutter::sectionLength / 2) + 1));
        for (std::size_t index = 0; index < reply->blockCount(); ++index) {
            const auto* text = qobject_cast<ChatTextView*>(reply->blockView(index));
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->text().isValidUtf16()) << "block " << index << " splits a code point";
        }
        keepInBothSchemes(*launched_, QStringLiteral("chats-one-character-answer"));
        task_->done(QStringLiteral("c1"));

        const QString time = QStringLiteral("2026-03-01T10:00:00Z");
        const QJsonArray messages{QJsonObject{{QStringLiteral("id"), QStringLiteral("q1")},
                                      {QStringLiteral("role"), QStringLiteral("user")},
                                      {QStringLiteral("text"), QStringLiteral("Why does the release build fail?")},
                                      {QStringLiteral("createdAt"), time}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("a1")}, {QStringLiteral("role"), QStringLiteral("assistant")},
                {QStringLiteral("text"), answer}, {QStringLiteral("createdAt"), time}}};
        const QJsonObject conversation{{QStringLiteral("id"), QStringLiteral("c1")},
            {QStringLiteral("title"), QStringLiteral("Build")}, {QStringLiteral("createdAt"), time},
            {QStringLiteral("updatedAt"), time}, {QStringLiteral("messages"), messages}};
        service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/c1"),
            {200, QJsonDocument(conversation).toJson(QJsonDocument::Compact)});

        const test::GuiTimerWatch moving;
        const auto start = std::chrono::steady_clock::now();
        launched_->conversations().newChat();
        EXPECT_TRUE(processEventsUntil([&] { return answerRow() == nullptr; }, 30000)) << "the chat was not left";
        launched_->home().show(HomeTab::chats, QStringLiteral("c1"));
        EXPECT_TRUE(processEventsUntil([&] { return showsWhole(answer); },
            static_cast<int>(test::bounds::anyTextShownWithin.count())))
            << "the chat opened again did not show its answer whole";
        launched_->home().show(HomeTab::cats, std::nullopt);
        processEventsUntil([] { return false; }, 500);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::cout << "left, opened again and left for the Cats tab in " << took.count()
                  << " ms; GUI timer late at worst " << moving.worstLateness().count() << " ms\n";
        EXPECT_LE(took, test::bounds::anyTextShownWithin);
        EXPECT_LE(moving.worstLateness(), test::bounds::guiMostLate);
    }
};

// One letter under 256 KB of combining marks, streamed in pieces.
TEST_F(AnyTextProgramTest, ALetterUnderAQuarterOfAMegabyteOfMarksIsShownAndReopenedWhileTheGuiKeepsTime)
{
    QString marked = QStringLiteral("a");
    while (marked.size() < 256 * 1024) {
        marked += QStringLiteral("\u0301\u0308\u0323\u0330");
    }
    expectOneCharacterShownAndReopened(marked, 2048);
}

// Emoji joined by zero-width joiners into one, 256 KB in pieces of 60,000
// characters (each a whole number of code points, and each message under
// the size at which the socket splits a message into frames).
TEST_F(AnyTextProgramTest, EmojiJoinedIntoOneAQuarterOfAMegabyteLongAreShownAndReopenedWhileTheGuiKeepsTime)
{
    QString joined = QStringLiteral("\U0001F469");
    while (joined.size() < 256 * 1024) {
        joined += QStringLiteral("\u200D\U0001F467\u200D\U0001F466");
    }
    expectOneCharacterShownAndReopened(joined, 60000);
}

TEST_F(AnyTextProgramTest, ARunWithNoSpacesStreamedInIsShownWholeWhileTheGuiKeepsTime)
{
    ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
    QString run;
    while (run.size() < 256 * 1024) {
        run += QStringLiteral("aRunOfCharactersWithNoSpaces_0123456789");
    }
    const QString answer = opening + run;
    constexpr qsizetype pieceLength = 2048;
    for (qsizetype from = opening.size(); from < answer.size(); from += pieceLength) {
        task_->delta(answer.mid(from, pieceLength));
    }
    // Watched from once the stand-in, on this thread, has written its frames.
    const test::GuiTimerWatch watch;
    expectShownInTime(answer, watch, test::bounds::anyTextShownWithin);
}

TEST_F(AnyTextProgramTest, ARunOfLineBreaksInOnePieceIsShownWholeWhileTheGuiKeepsTime)
{
    ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
    const QString answer = opening + QString(256 * 1024, u'\n') + QStringLiteral("That was all.");
    task_->delta(answer.sliced(opening.size()));
    const test::GuiTimerWatch watch;
    expectShownInTime(answer, watch, test::bounds::anyTextShownWithin, test::bounds::onePieceMostLate);
}

// Eight million characters, one paragraph with no line break, in one
// piece: just under the largest frame the socket takes.
TEST_F(AnyTextProgramTest, AParagraphOfEightMegabytesInOnePieceIsShownWholeWithinSeconds)
{
    ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
    QString paragraph = opening;
    while (paragraph.size() < 8'000'000) {
        paragraph += QStringLiteral("The build picks up the old compiler, so set **CC** before `cmake` runs again. ");
    }
    // Watched from once the stand-in, on this thread, has sent it.
    task_->delta(paragraph.sliced(opening.size()));
    const test::GuiTimerWatch watch;
    expectShownInTime(paragraph, watch, test::bounds::eightMegabytesShownWithin, test::bounds::onePieceMostLate);
}

// The service goes on sending allowed pieces of 1 MB past what one answer
// may hold: the answer is cut at its bound and ends with the sentence that
// says so, the pieces after it are let go, the program's memory stays
// within its bound and the link to the service stays open.
TEST_F(AnyTextProgramTest, PiecesPastTheAnswersBoundAreLetGoAndTheAnswerSaysItWasCut)
{
    ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
    QString piece;
    while (piece.size() < 1024 * 1024) {
        piece += QStringLiteral("The build picks up the old compiler, so set **CC** before `cmake` runs again. ");
    }
    piece += QStringLiteral("\n\n");
    const double before = test::residentMB();
    for (int sent = 0; sent < 10; ++sent) {
        task_->delta(piece);
    }
    // Watched from once the stand-in, on this thread, has written its frames.
    const test::GuiTimerWatch watch;
    const QString sentence = AnswerBound::cutSentence();
    EXPECT_TRUE(processEventsUntil([&] {
        MessageRow* row = answerRow();
        const ReplyText* reply = row ? row->reply() : nullptr;
        return reply && reply->showsAll() && reply->text().endsWith(sentence);
    }, static_cast<int>(test::bounds::eightMegabytesShownWithin.count()))) << "the cut answer was not shown whole";
    processEventsUntil([] { return false; }, 500);
    const QString shownAnswer = answerRow() ? answerRow()->reply()->text() : QString();
    EXPECT_LE(shownAnswer.size(), AnswerBound::mostLength + sentence.size() + 8);
    EXPECT_TRUE(shownAnswer.startsWith(opening + piece.first(1000)));
    const double grown = test::residentMB() - before;
    std::cout << "a cut answer grew the program by " << grown << " MB; GUI timer late at worst "
              << watch.worstLateness().count() << " ms\n";
    RecordProperty("grown MB", std::to_string(grown));
    EXPECT_LE(grown, test::bounds::cutAnswerMostGrowthMB);
    EXPECT_LE(watch.worstLateness(), test::bounds::onePieceMostLate);
    ASSERT_EQ(agent->connections().size(), 1U);
    EXPECT_FALSE(agent->latest().closed) << "the link to the service was closed";
    keepInBothSchemes(*launched_, QStringLiteral("chats-cut-answer"));
}

// Five chats of 66 KB each, served by the stand-in: one of a single answer
// that long, the others of ten answers of a tenth of it. Opening each in
// turn, twice round, shows each chat's last answer whole.
TEST_F(AnyTextProgramTest, SwitchingAmongChatsOfLongAnswersKeepsTheGuiOnTime)
{
    const QString time = QStringLiteral("2026-03-01T10:00:00Z");
    QJsonArray list;
    std::vector<std::pair<QString, QString>> lastAnswers;
    for (int chat = 1; chat <= 5; ++chat) {
        const QString id = QStringLiteral("c%1").arg(chat);
        const int answers = chat == 1 ? 1 : 10;
        QJsonArray messages;
        QString answer;
        for (int index = 0; index < answers; ++index) {
            const QString number = QString::number(index);
            answer = test::writtenAnswer(66 * 1024 / answers) + QStringLiteral(" (") + number + QStringLiteral(")");
            messages.append(QJsonObject{{QStringLiteral("id"), id + QStringLiteral("-q") + number},
                {QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("text"), QStringLiteral("Tell me more")},
                {QStringLiteral("createdAt"), time}});
            messages.append(QJsonObject{{QStringLiteral("id"), id + QStringLiteral("-a") + number},
                {QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("text"), answer},
                {QStringLiteral("createdAt"), time}});
        }
        lastAnswers.emplace_back(id, answer);
        const QJsonObject conversation{{QStringLiteral("id"), id}, {QStringLiteral("title"), id},
            {QStringLiteral("createdAt"), time}, {QStringLiteral("updatedAt"), time}, {QStringLiteral("messages"), messages}};
        service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/") + id,
            {200, QJsonDocument(conversation).toJson(QJsonDocument::Compact)});
        list.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), id},
            {QStringLiteral("updatedAt"), time}, {QStringLiteral("preview"), QStringLiteral("p")}});
    }
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, QJsonDocument(QJsonObject{{QStringLiteral("conversations"), list}}).toJson(QJsonDocument::Compact)});
    launched_ = launchConnected(QStringLiteral("tok-switch"));
    ASSERT_TRUE(launched_);
    HomeWindow* window = shownHomeWindow(*launched_, HomeTab::chats);
    ASSERT_NE(window, nullptr);
    chats_ = window->findChild<ChatsDetail*>();
    ASSERT_NE(chats_, nullptr);

    const test::GuiTimerWatch watch;
    for (int round = 0; round < 2; ++round) {
        for (const auto& [id, answer] : lastAnswers) {
            launched_->home().show(HomeTab::chats, id);
            EXPECT_TRUE(processEventsUntil([&] {
                MessageRow* row = answerRow();
                return row && row->reply() && row->reply()->showsAll() && row->reply()->text() == answer;
            }, 60000)) << "chat " << id.toStdString() << " did not show its last answer whole";
        }
    }
    std::cout << "switching: GUI timer late at worst " << watch.worstLateness().count() << " ms\n";
    RecordProperty("worst late ms", std::to_string(watch.worstLateness().count()));
    EXPECT_LE(watch.worstLateness(), test::bounds::guiMostLate);
}

} // namespace
} // namespace nemi
