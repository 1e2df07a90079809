#include "core/chat/ChatBarInput.h"
#include "core/chat/ChatBarNotice.h"
#include "core/chat/ChatBarTranscript.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Role = ChatBarRow::Role;

} // namespace

void PrintTo(const ChatBarRow& row, std::ostream* out)
{
    *out << "{" << row.id.toStdString() << ", " << (row.role == ChatBarRow::Role::you ? "you" : "nemi") << ", "
         << row.text.toStdString() << (row.isStreaming ? ", streaming" : "") << (row.isReminder ? ", reminder" : "")
         << (row.isTyping ? ", typing" : "") << "}";
}

namespace {
using Activity = ChatBarActivity;

ChatBarRow you(const QString& id, const QString& text)
{
    return {id, Role::you, text};
}

ChatBarRow agent(const QString& id, const QString& text)
{
    return {id, Role::nemi, text};
}

const ChatBarRow typing{QStringLiteral("typing"), Role::nemi, {}, false, false, true};

ChatBarRow reply(const QString& text, bool streaming, bool reminder = false)
{
    return {QStringLiteral("reply"), Role::nemi, text, streaming, reminder};
}

class ChatBarTranscriptTest : public testing::Test {
protected:
    const QDateTime sentAt = QDateTime(QDate(2024, 5, 6), QTime(9, 0), Qt::UTC);

    static std::vector<ChatBarRow> rows(const std::vector<ChatBarRow>& messages, const std::optional<QString>& reply,
        Activity activity, const std::optional<ChatBarPending>& pending = std::nullopt,
        const std::vector<EchoedUserMessage>& echoed = {}, bool replyIsNotice = false)
    {
        return ChatBarTranscript::rows(messages, echoed, pending, reply, replyIsNotice, activity, 6);
    }
};

TEST_F(ChatBarTranscriptTest, ShowsTheLastSixMessages)
{
    std::vector<ChatBarRow> messages;
    for (int i = 0; i < 8; ++i) {
        messages.push_back(you(QString::number(i), QStringLiteral("m%1").arg(i)));
    }
    EXPECT_EQ(rows(messages, std::nullopt, Activity::idle),
        std::vector<ChatBarRow>(messages.begin() + 2, messages.end()));
    EXPECT_TRUE(ChatBarTranscript::rows(messages, {}, std::nullopt, std::nullopt, false, Activity::idle, 0).empty());
}

TEST_F(ChatBarTranscriptTest, AddsAPendingPromptUntilTheChatEchoesIt)
{
    const ChatBarPending pending{QStringLiteral("hi"), sentAt};
    const auto echoedAt = [&](qint64 msecsBefore, const QString& text = QStringLiteral("hi")) {
        return std::vector<EchoedUserMessage>{{text, sentAt.addMSecs(-msecsBefore)}};
    };
    const std::vector<ChatBarRow> pendingRow{you(QStringLiteral("pending"), QStringLiteral("hi"))};
    EXPECT_TRUE(rows({}, std::nullopt, Activity::idle, pending, echoedAt(1500)).empty());
    EXPECT_TRUE(rows({}, std::nullopt, Activity::idle, pending, echoedAt(2000)).empty());
    EXPECT_EQ(rows({}, std::nullopt, Activity::idle, pending, echoedAt(2500)), pendingRow);
    EXPECT_EQ(rows({}, std::nullopt, Activity::idle, pending, echoedAt(0, QStringLiteral("hi "))), pendingRow);
}

TEST_F(ChatBarTranscriptTest, ShowsTheTypingRowWhileTheAgentOwesText)
{
    const ChatBarRow prompt = you(QStringLiteral("1"), QStringLiteral("hi"));
    const ChatBarRow answer = agent(QStringLiteral("2"), QStringLiteral("Hello"));
    const ChatBarRow emptyAnswer = agent(QStringLiteral("2"), {});
    EXPECT_EQ(rows({}, std::nullopt, Activity::thinking), std::vector{typing});
    EXPECT_EQ(rows({prompt}, std::nullopt, Activity::working), (std::vector{prompt, typing}));
    EXPECT_EQ(rows({prompt, emptyAnswer}, std::nullopt, Activity::waitingApproval), (std::vector{prompt, emptyAnswer, typing}));
    EXPECT_EQ(rows({prompt, answer}, std::nullopt, Activity::working), (std::vector{prompt, answer}));
    EXPECT_EQ(rows({prompt}, std::nullopt, Activity::done), std::vector{prompt});
}

TEST_F(ChatBarTranscriptTest, AddsTheReplyOnlyWhereItIsNew)
{
    const ChatBarRow prompt = you(QStringLiteral("1"), QStringLiteral("hi"));
    const ChatBarRow answer = agent(QStringLiteral("2"), QStringLiteral("All set."));
    const QString allSet = QStringLiteral("All set.");
    EXPECT_EQ(rows({prompt}, allSet, Activity::done), (std::vector{prompt, reply(allSet, false)}));
    EXPECT_EQ(rows({prompt}, allSet, Activity::failed), (std::vector{prompt, reply(allSet, false)}));
    EXPECT_EQ(rows({prompt}, allSet, Activity::working), (std::vector{prompt, typing}));
    EXPECT_EQ(rows({}, allSet, Activity::working), std::vector{reply(allSet, true)});
    // Already in the chat, up to spaces at the ends.
    EXPECT_EQ(rows({prompt, answer}, QStringLiteral("  All set.\n"), Activity::done), (std::vector{prompt, answer}));
    // A failure shown as a notice, or nothing to say.
    EXPECT_EQ(rows({prompt}, allSet, Activity::failed, std::nullopt, {}, true), std::vector{prompt});
    EXPECT_EQ(rows({prompt}, QStringLiteral(" \n"), Activity::done), std::vector{prompt});
}

TEST_F(ChatBarTranscriptTest, ShowsAReminderWheneverItArrives)
{
    const ChatBarRow answer = agent(QStringLiteral("2"), QStringLiteral("Done."));
    const QString stretch = QStringLiteral("\u2063Stretch time!");
    EXPECT_EQ(rows({answer}, stretch, Activity::idle), (std::vector{answer, reply(QStringLiteral("Stretch time!"), false, true)}));
    EXPECT_EQ(rows({answer}, stretch, Activity::working),
        (std::vector{answer, reply(QStringLiteral("Stretch time!"), true, true)}));
}

TEST(ChatBarReply, RecognisesTheReminderMarker)
{
    EXPECT_EQ(ChatBarReply::parse(QStringLiteral(" \u2063 Stretch time! ")), (ChatBarReply{QStringLiteral("Stretch time!"), true}));
    EXPECT_EQ(ChatBarReply::parse(QStringLiteral("Hi \u2063")), (ChatBarReply{QStringLiteral("Hi \u2063"), false}));
    EXPECT_EQ(ChatBarReply::parse(QStringLiteral("\u2063  \n")), std::nullopt);
    EXPECT_EQ(ChatBarReply::parse(QString()), std::nullopt);
}

TEST(ChatBarNotice, ShowsAFailedRunAsANoticeOnlyForTheSessionsOwnFailures)
{
    const struct {
        bool signedIn;
        Activity activity;
        std::optional<QString> reply;
        bool notice;
    } cases[] = {
        {true, Activity::failed, QStringLiteral("Can't reach Nemi right now. Try again in a moment?"), true},
        {true, Activity::failed, QStringLiteral(" Sign in to chat with Nemi.\n"), true},
        {true, Activity::failed, QStringLiteral("  "), true},
        {true, Activity::failed, std::nullopt, true},
        {true, Activity::failed, QStringLiteral("I couldn't open that file."), false},
        {false, Activity::failed, QStringLiteral("I couldn't open that file."), true},
        {false, Activity::done, std::nullopt, false},
        {true, Activity::done, QStringLiteral("Can't reach Nemi right now. Try again in a moment?"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatBarNotice::takesReply(c.signedIn, c.activity, c.reply), c.notice)
            << c.reply.value_or(QStringLiteral("<none>")).toStdString();
    }
    EXPECT_NE(ChatBarNotice::cannotReach(ChatBarNotice::Retry::send), ChatBarNotice::cannotReach(ChatBarNotice::Retry::reload));
    EXPECT_TRUE(ChatBarNotice::signIn().isSignIn());
}

TEST(ChatBarInput, SendsTrimmedTextAndSaysWhyItCannot)
{
    EXPECT_EQ(ChatBarInput::sendable(QStringLiteral(" \n\t")), std::nullopt);
    EXPECT_EQ(ChatBarInput::sendable(QStringLiteral("  hi\n")), QStringLiteral("hi"));
    const QString miso = QStringLiteral("Miso");
    EXPECT_EQ(ChatBarInput::placeholder(miso, true, false), QStringLiteral("Ask Miso anything…"));
    EXPECT_EQ(ChatBarInput::placeholder(miso, true, true), QStringLiteral("Working on it. Stop me first."));
    EXPECT_EQ(ChatBarInput::placeholder(miso, false, true), QStringLiteral("Sign in to chat."));
}

TEST(ChatBarCard, ShowsTheLastExchangeOrTheReminder)
{
    const ChatBarRow a = you(QStringLiteral("a"), QStringLiteral("A"));
    const ChatBarRow b = agent(QStringLiteral("b"), QStringLiteral("B"));
    const ChatBarRow c = you(QStringLiteral("c"), QStringLiteral("C"));
    const ChatBarRow d = agent(QStringLiteral("d"), QStringLiteral("D"));
    const ChatBarRow reminder = reply(QStringLiteral("Stretch"), false, true);
    EXPECT_EQ(ChatBarCard::rows({a, b, c, d}, false, true), (std::vector{c, d}));
    EXPECT_EQ(ChatBarCard::rows({b, d}, true, false), (std::vector{b, d}));
    EXPECT_EQ(ChatBarCard::rows({a, b, reminder}, true, false), std::vector{reminder});
    EXPECT_TRUE(ChatBarCard::rows({a, b, c, d}, false, false).empty());
    EXPECT_TRUE(ChatBarCard::rows({}, true, true).empty());

    EXPECT_EQ(ChatBarCard::lastReply({a, b, c, agent(QStringLiteral("e"), {}), typing}), QStringLiteral("B"));
    EXPECT_EQ(ChatBarCard::lastReply({a, c}), std::nullopt);
}

} // namespace
} // namespace nemi
