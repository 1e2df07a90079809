// Any text an answer may hold shows whole in bounded time and never holds
// the GUI thread long: a run with no spaces, a run of line breaks and one
// paragraph of megabytes are laid out in steps as a long answer is, and
// switching among chats of long answers keeps the GUI thread on time too.

#include "support/program/ChatsTabAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class AnyTextProgramTest : public test::ChatsTabAnswerTest {};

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
