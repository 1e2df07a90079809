#include "core/chat/ChatToolChips.h"
#include "core/chat/ChatToolPhrases.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Status = ChatToolChip::Status;
using namespace Qt::Literals::StringLiterals;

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

// A call may leave more than one row: the consent card's yes, then its own
// "auto" when it runs, the outcome folded into the newest. Its rows are one
// step, told by the newest.
TEST_F(ChatToolChipsTest, TheRowsOfOneCallMakeOneChipThatSaysHowTheCallEnded)
{
    const auto row = [&](const char* call, int second, const char* decision, std::optional<QString> outcome) {
        return ChatActionEntry{QStringLiteral("computer"), QStringLiteral("action=screenshot"),
            QString::fromLatin1(decision), start.addSecs(second), std::move(outcome), QString::fromLatin1(call)};
    };
    const QString screen = QStringLiteral("eye.fill");
    const ChatToolChip looked{0, screen, QStringLiteral("Looked at your screen"), Status::done};
    const ChatToolChip skipped{0, screen, QStringLiteral("Skipped: looking at your screen"), Status::skipped};
    const QDateTime ended = start.addSecs(10);
    const struct {
        const char* name;
        std::vector<ChatActionEntry> rows;
        ChatBarActivity activity;
        std::vector<ChatToolChip> expected;
    } cases[] = {
        {"a yes, then the run that ended ok", {row("c1", 1, "approve", std::nullopt), row("c1", 2, "auto", u"ok"_s)},
            ChatBarActivity::done, {looked}},
        {"a yes that ended ok", {row("c1", 1, "approve", u"ok"_s)}, ChatBarActivity::done, {looked}},
        {"a yes, its run still going",
            {row("c1", 1, "approve", std::nullopt), row("c1", 2, "auto", std::nullopt)}, ChatBarActivity::working,
            {{0, screen, QStringLiteral("Looking at your screen…"), Status::running}}},
        {"a yes to computer use, then a card nobody answered",
            {row("c1", 1, "approve", std::nullopt), row("c1", 2, "deny", u"timeout"_s)}, ChatBarActivity::done,
            {skipped}},
        {"a card nobody answered", {row("c1", 1, "deny", u"timeout"_s)}, ChatBarActivity::done, {skipped}},
        // A call takes the place of its newest row.
        {"another call between a yes and its run",
            {row("c1", 1, "approve", std::nullopt), row("c2", 2, "auto", u"ok"_s), row("c1", 3, "auto", u"ok"_s)},
            ChatBarActivity::done, {looked, {1, screen, QStringLiteral("Looked at your screen"), Status::done}}},
        {"rows without a call stand alone",
            {row("", 1, "auto", u"ok"_s), row("", 2, "auto", u"ok"_s)}, ChatBarActivity::done,
            {looked, {1, screen, QStringLiteral("Looked at your screen"), Status::done}}},
    };
    for (auto c : cases) {
        for (ChatActionEntry& each : c.rows) {
            if (each.call && each.call->isEmpty()) {
                each.call.reset();
            }
        }
        EXPECT_EQ(chips(c.rows, c.activity, ended, 12), c.expected) << c.name;
    }
    // The three newest calls, however many rows each left.
    std::vector<ChatActionEntry> many;
    for (int call = 0; call < 4; ++call) {
        const QByteArray id = QByteArray::number(call);
        many.push_back(row(id.constData(), call * 2, "approve", std::nullopt));
        many.push_back(row(id.constData(), call * 2 + 1, "auto", u"ok"_s));
    }
    EXPECT_EQ(chips(many, ChatBarActivity::done, ended, 12),
        (std::vector<ChatToolChip>{looked, {1, screen, QStringLiteral("Looked at your screen"), Status::done},
            {2, screen, QStringLiteral("Looked at your screen"), Status::done}}));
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
