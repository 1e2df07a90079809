#include "core/chat/ChatsPane.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Content = ChatsPane::Content;
using Notice = ChatsPane::Notice;
using Control = ChatsPane::Control;
using Inputs = ChatsPane::Inputs;

constexpr Inputs idle{.signedIn = true};

Inputs paneWith(Inputs in, auto change)
{
    change(in);
    return in;
}

TEST(ChatsPaneTest, TheFirstMatchingStateFillsThePaneAndTheComposerFollows)
{
    struct Case {
        const char* name;
        Inputs in;
        Content content;
        Notice notice;
        Control control;
    };
    const Case cases[] = {
        {"idle, no chat", idle, Content::welcome, Notice::none, Control::send},
        {"signed out whatever the store holds",
            paneWith(idle,
                [](Inputs& in) {
                    in.signedIn = false, in.hasMessages = true, in.loadError = true, in.sendFailed = true;
                }),
            Content::signedOut, Notice::none, Control::signIn},
        {"signed out and busy", paneWith(idle, [](Inputs& in) { in.signedIn = false, in.agentBusy = true; }),
            Content::signedOut, Notice::none, Control::stop},
        {"opening a chat with nothing cached",
            paneWith(idle, [](Inputs& in) { in.loadingConversation = true, in.chatOpen = true; }), Content::opening,
            Notice::none, Control::send},
        {"reloading a chat on screen",
            paneWith(
                idle, [](Inputs& in) { in.loadingConversation = true, in.chatOpen = true, in.hasMessages = true; }),
            Content::transcript, Notice::none, Control::send},
        {"a load error with nothing to show: full size, no notice",
            paneWith(idle, [](Inputs& in) { in.loadError = true, in.chatOpen = true; }), Content::loadError,
            Notice::none, Control::send},
        {"a load error over messages: the notice",
            paneWith(idle, [](Inputs& in) { in.loadError = true, in.chatOpen = true, in.hasMessages = true; }),
            Content::transcript, Notice::loadFailed, Control::send},
        {"a load error with no chat open: the notice", paneWith(idle, [](Inputs& in) { in.loadError = true; }),
            Content::welcome, Notice::loadFailed, Control::send},
        {"a closed load notice stays closed",
            paneWith(idle, [](Inputs& in) { in.loadError = true, in.noticeDismissed = true; }), Content::welcome,
            Notice::none, Control::send},
        {"a failed send wins over a load error",
            paneWith(idle, [](Inputs& in) { in.loadError = true, in.sendFailed = true, in.noticeDismissed = true; }),
            Content::welcome, Notice::sendFailed, Control::send},
        {"busy before any message", paneWith(idle, [](Inputs& in) { in.agentBusy = true; }), Content::thinking,
            Notice::none, Control::stop},
        {"busy over messages",
            paneWith(idle, [](Inputs& in) { in.agentBusy = true, in.hasMessages = true, in.chatOpen = true; }),
            Content::transcript, Notice::none, Control::stop},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChatsPane::content(c.in), c.content) << c.name;
        EXPECT_EQ(ChatsPane::notice(c.in), c.notice) << c.name;
        EXPECT_EQ(ChatsPane::control(c.in), c.control) << c.name;
    }
}

TEST(ChatsPaneTest, TheHeaderNamesTheChatOrInvitesAQuestion)
{
    const ConversationSummary trip{
        .id = QStringLiteral("c1"), .title = QStringLiteral("Trip"), .updatedAt = QDateTime(QDate(2026, 3, 4), QTime(15, 7), Qt::UTC)};
    const ConversationSummary untitled{.id = QStringLiteral("c2"), .title = QString(), .updatedAt = trip.updatedAt};
    const std::vector<ConversationSummary> list{trip, untitled};
    EXPECT_EQ(ChatsPane::title(std::nullopt, std::nullopt), QStringLiteral("New chat"));
    EXPECT_EQ(ChatsPane::title(QStringLiteral("c1"), ChatsPane::summaryOf(list, QStringLiteral("c1"))), QStringLiteral("Trip"));
    EXPECT_EQ(ChatsPane::title(QStringLiteral("c2"), ChatsPane::summaryOf(list, QStringLiteral("c2"))), QStringLiteral("Chat"));
    EXPECT_EQ(ChatsPane::summaryOf(list, QStringLiteral("gone")), std::nullopt);
    EXPECT_EQ(ChatsPane::title(QStringLiteral("gone"), std::nullopt), QStringLiteral("Chat"));

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(ChatsPane::subtitle(std::nullopt, QStringLiteral("Miso"), english), QStringLiteral("Ask Miso anything."));
}

TEST(ChatsPaneTest, TheHeaderDatesAChatAbbreviatedToTheMinuteInThePersonsLocale)
{
    // Local already, so the machine's time zone changes nothing.
    const ConversationSummary chat{.id = QStringLiteral("c1"), .updatedAt = QDateTime(QDate(2026, 12, 15), QTime(15, 32, 38))};
    const struct {
        QLocale locale;
        const char16_t* dated;
    } cases[] = {
        // Its short forms would read "15 Dec 2026, 15:32:38".
        {QLocale::c(), u"15 Dec 2026, 15:32"},
        {QLocale(QLocale::English, QLocale::UnitedStates), u"Dec 15, 2026, 3:32 PM"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), u"15 Dec 2026, 15:32"},
        {QLocale(QLocale::German, QLocale::Germany), u"15. Dez. 2026, 15:32"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatsPane::subtitle(chat, QStringLiteral("Miso"), c.locale), QString::fromUtf16(c.dated))
            << c.locale.name().toStdString();
    }
}

ChatMessage chatMessage(QStringView role, const QString& text, bool streaming = false)
{
    return ChatMessage{.id = role.toString() + text, .role = role.toString(), .text = text, .isStreaming = streaming};
}

TEST(ChatsPaneTest, AnAnswerFinishesOnceItStopsStreamingAndIsAnnouncedCut)
{
    const ChatMessage asked = chatMessage(u"user", QStringLiteral("Hi"));
    EXPECT_FALSE(ChatsPane::streamingFinished({}));
    EXPECT_FALSE(ChatsPane::streamingFinished({asked}));
    EXPECT_FALSE(ChatsPane::streamingFinished({asked, chatMessage(u"assistant", QStringLiteral("He"), true)}));
    EXPECT_TRUE(ChatsPane::streamingFinished({asked, chatMessage(u"assistant", QStringLiteral("Hello"))}));
    EXPECT_TRUE(ChatsPane::streamingFinished({chatMessage(u"system", QString())})) << "any role but the person's";

    EXPECT_TRUE(ChatsPane::showsTyping(true, {asked}));
    EXPECT_FALSE(ChatsPane::showsTyping(true, {asked, chatMessage(u"assistant", QStringLiteral(""), true)})) << "even an empty answer ends it";
    EXPECT_FALSE(ChatsPane::showsTyping(false, {asked}));
    EXPECT_FALSE(ChatsPane::showsTyping(true, {}));

    EXPECT_EQ(ChatsPane::announcement(QStringLiteral("Miso"), QString()), std::nullopt);
    // 150 characters, each a letter with a combining accent: cut after 140 of them.
    QString accented;
    for (int index = 0; index < 150; ++index) {
        accented += QStringLiteral("e\u0301");
    }
    const std::optional<QString> spoken = ChatsPane::announcement(QStringLiteral("Miso"), accented);
    ASSERT_TRUE(spoken.has_value());
    EXPECT_EQ(*spoken, QStringLiteral("Miso replied. ") + accented.left(280));
}

TEST(ChatsPaneTest, TheUpArrowRecallsThePersonsLastMessage)
{
    EXPECT_EQ(ChatsPane::lastUserPrompt({}), std::nullopt);
    EXPECT_EQ(ChatsPane::lastUserPrompt({chatMessage(u"assistant", QStringLiteral("Hello"))}), std::nullopt);
    EXPECT_EQ(ChatsPane::lastUserPrompt({chatMessage(u"user", QStringLiteral("one")), chatMessage(u"assistant", QStringLiteral("a")), chatMessage(u"user", QStringLiteral("two")),
                  chatMessage(u"assistant", QStringLiteral("b"))}),
        QStringLiteral("two"));
}

} // namespace
} // namespace nemi
