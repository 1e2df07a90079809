#include "core/chat/ActionDecision.h"
#include "core/chat/AppVersion.h"
#include "core/chat/ChatDeleteCopy.h"
#include "core/chat/ComposerDrafts.h"
#include "core/chat/ConversationFilter.h"
#include "core/chat/HomeComposer.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(ActionDecision, TellsHowALoggedCallEnded)
{
    using Outcome = ActionDecision::Outcome;
    const std::optional<QString> none;
    const struct {
        const char* decision;
        std::optional<QString> result;
        Outcome outcome;
    } cases[] = {
        {"deny", QStringLiteral("ok"), Outcome::denied},
        {"blocked", none, Outcome::blocked},
        {"refused", QStringLiteral("ok"), Outcome::didNotRun},
        {"cancelled", none, Outcome::didNotRun},
        {"approve", none, Outcome::allowed},
        {"auto", QStringLiteral("ok"), Outcome::allowed},
        {"auto", QStringLiteral("denied"), Outcome::denied},
        {"approve", QStringLiteral("blocked"), Outcome::blocked},
        {"auto", QStringLiteral("needs_permission"), Outcome::didNotRun},
        {"auto", QStringLiteral("unsupported"), Outcome::didNotRun},
        {"auto", QStringLiteral("timeout"), Outcome::didNotFinish},
        {"auto", QStringLiteral("takeover_paused"), Outcome::didNotFinish},
        {"auto", QStringLiteral("cancelled"), Outcome::didNotFinish},
        {"auto", QStringLiteral("OK"), Outcome::didNotFinish},
        {"auto", QStringLiteral("melted"), Outcome::didNotFinish},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActionDecision::outcome(QString::fromUtf8(c.decision), c.result), c.outcome)
            << c.decision << " " << c.result.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(ConversationFilter, HidesPendingDeletionsAndMatchesTitleOrPreview)
{
    const auto chat = [](const char* id, const char* title, const char* preview) {
        return ConversationSummary{QString::fromUtf8(id), QString::fromUtf8(title), {}, QString::fromUtf8(preview), {}};
    };
    const std::vector<ConversationSummary> chats{chat("1", "Trip to Oslo", "tickets"), chat("2", "Groceries", "oat milk"),
        chat("3", "Taxes", "Receipts for OSLO")};
    const auto ids = [&](const QString& search, const QSet<QString>& hidden) {
        QStringList kept;
        for (const ConversationSummary& summary : ConversationFilter::apply(chats, search, hidden)) {
            kept.append(summary.id);
        }
        return kept.join(u',');
    };
    EXPECT_EQ(ids(QStringLiteral("   "), {QStringLiteral("2")}), QStringLiteral("1,3"));
    EXPECT_EQ(ids(QStringLiteral(" OSLO\n"), {}), QStringLiteral("1,3"));
    EXPECT_EQ(ids(QStringLiteral("milk"), {}), QStringLiteral("2"));
    EXPECT_EQ(ids(QStringLiteral("oslo"), {QStringLiteral("1")}), QStringLiteral("3"));
    EXPECT_EQ(ids(QStringLiteral("paris"), {}), QString());
}

TEST(ComposerDrafts, KeepsEachChatsUnsentText)
{
    ComposerDrafts drafts;
    drafts.set(QStringLiteral(" half a thought "), std::nullopt);
    drafts.set(QStringLiteral("reply"), QStringLiteral("chat-1"));
    EXPECT_EQ(drafts.texts.value(QStringLiteral("new-chat")), QStringLiteral(" half a thought "));
    EXPECT_EQ(drafts.text(std::nullopt), QStringLiteral(" half a thought "));
    EXPECT_EQ(drafts.text(QStringLiteral("chat-1")), QStringLiteral("reply"));
    EXPECT_EQ(drafts.text(QStringLiteral("chat-2")), QString());
    drafts.set(QStringLiteral("  \n"), QStringLiteral("chat-1"));
    EXPECT_FALSE(drafts.texts.contains(QStringLiteral("chat-1")));
}

TEST(HomeComposer, SendsOnlyWhenSignedInIdleAndWritten)
{
    EXPECT_TRUE(HomeComposer::canSend(true, false, QStringLiteral(" hi ")));
    EXPECT_FALSE(HomeComposer::canSend(true, true, QStringLiteral("hi")));
    EXPECT_FALSE(HomeComposer::canSend(false, false, QStringLiteral("hi")));
    EXPECT_FALSE(HomeComposer::canSend(true, false, QStringLiteral(" \n")));
    const QString miso = QStringLiteral("Miso");
    EXPECT_EQ(HomeComposer::placeholder(miso, false, true), QStringLiteral("Sign in to chat with Nemi."));
    EXPECT_EQ(HomeComposer::placeholder(miso, true, true), QStringLiteral("Miso is working… Stop to ask something else."));
    EXPECT_EQ(HomeComposer::placeholder(miso, true, false), QStringLiteral("Message Miso…"));
}

TEST(AppVersion, WritesTheVersionLine)
{
    const std::optional<QString> none;
    EXPECT_EQ(AppVersion::text(QStringLiteral("1.2"), QStringLiteral("34")), QStringLiteral("Version 1.2 (34)"));
    EXPECT_EQ(AppVersion::text(QStringLiteral("1.2"), QString()), QStringLiteral("Version 1.2"));
    EXPECT_EQ(AppVersion::text(QStringLiteral("1.2"), none), QStringLiteral("Version 1.2"));
    EXPECT_EQ(AppVersion::text(QString(), QStringLiteral("34")), QStringLiteral("Version unknown"));
    EXPECT_EQ(AppVersion::text(none, none), QStringLiteral("Version unknown"));
}

TEST(ChatDeleteCopy, CountsTheDeletedChats)
{
    EXPECT_EQ(ChatDeleteCopy::toast(1), QStringLiteral("Chat deleted."));
    EXPECT_EQ(ChatDeleteCopy::toast(2), QStringLiteral("2 chats deleted."));
    EXPECT_EQ(ChatDeleteCopy::toast(0), QStringLiteral("0 chats deleted."));
}

} // namespace
} // namespace nemi
