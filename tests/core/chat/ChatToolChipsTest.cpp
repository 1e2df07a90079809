#include "core/chat/ChatToolChips.h"
#include "core/chat/ChatToolPhrases.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Status = ChatToolChip::Status;

} // namespace

void PrintTo(const ChatToolChip& chip, std::ostream* out)
{
    *out << "{" << chip.id << ", " << chip.symbol.toStdString() << ", " << chip.text.toStdString() << ", "
         << static_cast<int>(chip.status) << "}";
}

void PrintTo(const ChatToolPhrase& phrase, std::ostream* out)
{
    *out << "{" << phrase.symbol.toStdString() << ", " << phrase.running.toStdString() << ", "
         << phrase.done.toStdString() << "}";
}

namespace {

TEST(ChatToolPhrases, WordsAStepWithTheDetailsOfItsSummary)
{
    const struct {
        QString tool;
        QString summary;
        std::optional<ChatToolPhrase> expected;
    } cases[] = {
        {QStringLiteral("open_app"), QStringLiteral("name=Safari.app"),
            ChatToolPhrase{QStringLiteral("macwindow"), QStringLiteral("Opening Safari…"), QStringLiteral("Opened Safari")}},
        {QStringLiteral("open_app"), QStringLiteral("bundle_id=org.gnome.Nautilus"),
            ChatToolPhrase{QStringLiteral("app.fill"), QStringLiteral("Opening an app…"), QStringLiteral("Opened an app")}},
        {QStringLiteral("close_app"), QStringLiteral("name=Text.app.app"),
            ChatToolPhrase{QStringLiteral("xmark.circle.fill"), QStringLiteral("Closing Text.app…"),
                QStringLiteral("Closed Text.app")}},
        {QStringLiteral("close_app"), QStringLiteral("bundle_id=org.mozilla.firefox.app"),
            ChatToolPhrase{QStringLiteral("xmark.circle.fill"), QStringLiteral("Closing org.mozilla.firefox.app…"),
                QStringLiteral("Closed org.mozilla.firefox.app")}},
        {QStringLiteral("open_url"), QStringLiteral("url=https://www.example.org/a?b=c"),
            ChatToolPhrase{QStringLiteral("safari.fill"), QStringLiteral("Opening www.example.org…"),
                QStringLiteral("Opened www.example.org")}},
        {QStringLiteral("open_url"), QStringLiteral("url=example.org"),
            ChatToolPhrase{QStringLiteral("safari.fill"), QStringLiteral("Opening a page…"), QStringLiteral("Opened a page")}},
        {QStringLiteral("youtube_play"), QStringLiteral("query=lofi beats"),
            ChatToolPhrase{QStringLiteral("play.rectangle.fill"), QStringLiteral("Finding “lofi beats”…"),
                QStringLiteral("Found “lofi beats”")}},
        {QStringLiteral("youtube_play"), QString(),
            ChatToolPhrase{QStringLiteral("play.rectangle.fill"), QStringLiteral("Finding a video…"),
                QStringLiteral("Found a video")}},
        {QStringLiteral("trash_file"), QStringLiteral("path=/Users/me/Documents/Plan.pdf"),
            ChatToolPhrase{QStringLiteral("trash.fill"), QStringLiteral("Moving Plan.pdf to the Trash…"),
                QStringLiteral("Moved Plan.pdf to the Trash")}},
        // A moved file has one symbol wherever it shows.
        {QStringLiteral("move_file"), QStringLiteral("from=/tmp/a.txt to=/tmp/b"),
            ChatToolPhrase{QStringLiteral("arrow.right.doc.on.clipboard"), QStringLiteral("Moving a.txt…"),
                QStringLiteral("Moved a.txt")}},
        {QStringLiteral("list_dir"), QStringLiteral("path=/home/me/Projects/"),
            ChatToolPhrase{QStringLiteral("folder.fill"), QStringLiteral("Looking through Projects…"),
                QStringLiteral("Looked through Projects")}},
        {QStringLiteral("list_dir"), QStringLiteral("path=/"),
            ChatToolPhrase{QStringLiteral("folder.fill"), QStringLiteral("Looking through /…"),
                QStringLiteral("Looked through /")}},
        // The file manager is Files here; a user's own "Mac" stays theirs.
        {QStringLiteral("reveal_file"), QStringLiteral("path=/home/me/a.txt"),
            ChatToolPhrase{QStringLiteral("doc.viewfinder.fill"), QStringLiteral("Showing a.txt in Files…"),
                QStringLiteral("Showed a.txt in Files")}},
        {QStringLiteral("reveal_file"), QStringLiteral("path=/home/me/Mac notes"),
            ChatToolPhrase{QStringLiteral("doc.viewfinder.fill"), QStringLiteral("Showing Mac notes in Files…"),
                QStringLiteral("Showed Mac notes in Files")}},
        {QStringLiteral("move_files"), QStringLiteral("moves=3 files: a → b; c → d; e → f"),
            ChatToolPhrase{QStringLiteral("folder.fill"), QStringLiteral("Moving 3 files…"), QStringLiteral("Moved 3 files")}},
        {QStringLiteral("computer"), QStringLiteral("action=left_click coordinate=[3, 4]"),
            ChatToolPhrase{QStringLiteral("cursorarrow.click"), QStringLiteral("Clicking…"), QStringLiteral("Clicked")}},
        {QStringLiteral("computer"), QStringLiteral("action=swipe"),
            ChatToolPhrase{QStringLiteral("display"), QStringLiteral("Using your computer…"),
                QStringLiteral("Used your computer")}},
        {QStringLiteral("wait"), QStringLiteral("seconds=2"),
            ChatToolPhrase{QStringLiteral("hourglass"), QStringLiteral("Waiting a moment…"), QStringLiteral("Waited a moment")}},
        {QStringLiteral("send_email"), QStringLiteral("to=a@b.c"),
            ChatToolPhrase{QStringLiteral("wrench.and.screwdriver.fill"), QStringLiteral("Send email…"),
                QStringLiteral("Send email")}},
        {QStringLiteral("pet_react"), QStringLiteral("mood=happy"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatToolPhrases::phrase(c.tool, c.summary), c.expected)
            << c.tool.toStdString() << " " << c.summary.toStdString();
    }
}

TEST(ChatToolPhrase, FoldsTheRunningPhraseForStepsThatDidNotHappen)
{
    const ChatToolPhrase safari{QStringLiteral("macwindow"), QStringLiteral("Opening Safari…"), QStringLiteral("Opened Safari")};
    using Outcome = ActionDecision::Outcome;
    EXPECT_EQ(safari.words(Outcome::allowed), QStringLiteral("Opened Safari"));
    for (const Outcome skipped : {Outcome::denied, Outcome::blocked, Outcome::didNotRun}) {
        EXPECT_EQ(safari.words(skipped), QStringLiteral("Skipped: opening Safari"));
    }
    EXPECT_EQ(safari.words(Outcome::didNotFinish), QStringLiteral("Didn't finish: opening Safari"));
    const ChatToolPhrase german{{}, QStringLiteral("Übersetzen"), {}};
    EXPECT_EQ(german.words(Outcome::didNotRun), QStringLiteral("Skipped: übersetzen"));
}

class ChatToolChipsTest : public testing::Test {
protected:
    const QDateTime start = QDateTime(QDate(2024, 5, 6), QTime(9, 0), Qt::UTC);

    ChatActionEntry entry(int second, const QString& decision = QStringLiteral("auto"),
        const std::optional<QString>& outcome = QStringLiteral("ok"), const QString& name = QStringLiteral("Safari")) const
    {
        return {QStringLiteral("open_app"), QStringLiteral("name=") + name, decision, start.addSecs(second), outcome};
    }

    std::vector<ChatToolChip> chips(const std::vector<ChatActionEntry>& entries, ChatBarActivity activity,
        std::optional<QDateTime> endedAt = std::nullopt, int nowSecond = 100) const
    {
        return ChatToolChips::chips(entries, start, activity, start.addSecs(nowSecond), endedAt);
    }
};

TEST_F(ChatToolChipsTest, ShowsTheThreeNewestStepsOfTheRunTheLastOneRunning)
{
    const std::vector<ChatActionEntry> entries{entry(-5, QStringLiteral("auto"), QStringLiteral("ok"), QStringLiteral("Old")),
        entry(1, QStringLiteral("auto"), QStringLiteral("ok"), QStringLiteral("A")),
        entry(2, QStringLiteral("auto"), QStringLiteral("ok"), QStringLiteral("B")),
        entry(3, QStringLiteral("auto"), QStringLiteral("ok"), QStringLiteral("C")),
        entry(4, QStringLiteral("auto"), QStringLiteral("ok"), QStringLiteral("D")),
        entry(5, QStringLiteral("auto"), std::nullopt, QStringLiteral("E"))};
    const QString app = QStringLiteral("macwindow");
    EXPECT_EQ(chips(entries, ChatBarActivity::working),
        (std::vector<ChatToolChip>{{0, app, QStringLiteral("Opened C"), Status::done},
            {1, app, QStringLiteral("Opened D"), Status::done}, {2, app, QStringLiteral("Opening E…"), Status::running}}));
    // Only a working agent runs a step; thinking, the newest is done.
    EXPECT_EQ(chips(entries, ChatBarActivity::thinking).back(), (ChatToolChip{2, app, QStringLiteral("Opened E"), Status::done}));
    // Steps before the run never show.
    const std::vector<ChatActionEntry> old{entry(-1)};
    EXPECT_TRUE(chips(old, ChatBarActivity::working).empty());
}

TEST_F(ChatToolChipsTest, SaysWhichStepsWereSkippedAndWhichDidNotFinish)
{
    const struct {
        QString decision;
        std::optional<QString> outcome;
        ChatToolChip expected;
    } cases[] = {
        {QStringLiteral("deny"), QStringLiteral("ok"), {0, {}, QStringLiteral("Skipped: opening Safari"), Status::skipped}},
        {QStringLiteral("refused"), std::nullopt, {0, {}, QStringLiteral("Skipped: opening Safari"), Status::skipped}},
        {QStringLiteral("cancelled"), std::nullopt, {0, {}, QStringLiteral("Skipped: opening Safari"), Status::skipped}},
        {QStringLiteral("auto"), QStringLiteral("needs_permission"),
            {0, {}, QStringLiteral("Skipped: opening Safari"), Status::skipped}},
        {QStringLiteral("approve"), QStringLiteral("timeout"),
            {0, {}, QStringLiteral("Didn't finish: opening Safari"), Status::failed}},
        {QStringLiteral("approve"), QStringLiteral("cancelled"),
            {0, {}, QStringLiteral("Didn't finish: opening Safari"), Status::failed}},
        {QStringLiteral("auto"), QStringLiteral("exploded"), {0, {}, QStringLiteral("Didn't finish: opening Safari"), Status::failed}},
        // The newest step of a working agent runs until it ends otherwise.
        {QStringLiteral("auto"), QStringLiteral("ok"), {0, {}, QStringLiteral("Opening Safari…"), Status::running}},
        {QStringLiteral("approve"), std::nullopt, {0, {}, QStringLiteral("Opening Safari…"), Status::running}},
    };
    for (auto c : cases) {
        c.expected.symbol = QStringLiteral("macwindow");
        EXPECT_EQ(chips({entry(1, c.decision, c.outcome)}, ChatBarActivity::working),
            std::vector<ChatToolChip>{c.expected})
            << c.decision.toStdString() << " " << c.outcome.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST_F(ChatToolChipsTest, KeepsTheChipsForTwentySecondsAfterTheRun)
{
    const std::vector<ChatActionEntry> entries{entry(1)};
    const QDateTime ended = start.addSecs(10);
    EXPECT_EQ(chips(entries, ChatBarActivity::done, ended, 29).size(), 1u);
    EXPECT_TRUE(chips(entries, ChatBarActivity::done, ended, 30).empty());
    EXPECT_TRUE(chips(entries, ChatBarActivity::failed).empty());
    // A busy agent shows its chips whatever the clock says.
    EXPECT_EQ(chips(entries, ChatBarActivity::waitingApproval, ended, 300).size(), 1u);
}

// Stopped while a key was held: the step's end is not logged yet when the
// run is over, and the step did not finish, whatever the run's end.
TEST_F(ChatToolChipsTest, AStepWithoutItsEndOnceTheRunIsOverDidNotFinish)
{
    ChatActionEntry hold = entry(2, QStringLiteral("auto"), std::nullopt);
    hold.tool = QStringLiteral("computer");
    hold.argsSummary = QStringLiteral("action=hold_key");
    const QDateTime ended = start.addSecs(3);
    for (const ChatBarActivity over : {ChatBarActivity::idle, ChatBarActivity::done, ChatBarActivity::failed}) {
        EXPECT_EQ(chips({entry(1), hold}, over, ended, 4),
            (std::vector<ChatToolChip>{{0, QStringLiteral("macwindow"), QStringLiteral("Opened Safari"), Status::done},
                {1, QStringLiteral("keyboard.fill"), QStringLiteral("Didn't finish: holding a key"), Status::failed}}))
            << static_cast<int>(over);
    }
    hold.outcome = QStringLiteral("ok");
    EXPECT_EQ(chips({hold}, ChatBarActivity::idle, ended, 4),
        (std::vector<ChatToolChip>{{0, QStringLiteral("keyboard.fill"), QStringLiteral("Held a key"), Status::done}}));
}

TEST_F(ChatToolChipsTest, KeepsThePlacesOfStepsThatShowNoChip)
{
    ChatActionEntry react = entry(2);
    react.tool = QStringLiteral("pet_react");
    const auto shown = chips({entry(1), react, entry(3)}, ChatBarActivity::thinking);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, 0);
    EXPECT_EQ(shown[1].id, 2);
}

} // namespace
} // namespace nemi
