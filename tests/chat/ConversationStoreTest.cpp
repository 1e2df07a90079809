#include "chat/ActionNoticeRelay.h"
#include "chat/ConversationStore.h"

#include "support/protocol/JsonText.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;

using test::object;

QByteArray summary(const char* id, const char* updated, const char* title = "Chat")
{
    return QStringLiteral(R"({"id":"%1","title":"%2","updatedAt":"%3","preview":"p"})")
        .arg(QLatin1String(id), QLatin1String(title), QLatin1String(updated))
        .toUtf8();
}

QByteArray list(std::initializer_list<QByteArray> summaries)
{
    QByteArrayList items(summaries);
    return QByteArrayLiteral("{\"conversations\":[") + items.join(",") + QByteArrayLiteral("]}");
}

std::vector<QString> ids(const std::vector<ConversationSummary>& summaries)
{
    std::vector<QString> found;
    for (const auto& each : summaries) {
        found.push_back(each.id);
    }
    return found;
}

// The store against the stand-in service, on a clock the test moves.
class ConversationStoreTest : public ::testing::Test {
protected:
    ConversationStoreTest() { tokens.saveToken(QStringLiteral("tok")); }

    void refresh()
    {
        store.refreshList();
        ASSERT_TRUE(spinUntil([&] { return !store.loadingList(); }));
    }

    void load(const QString& id)
    {
        store.load(id);
        ASSERT_TRUE(spinUntil([&] { return !store.loadingConversation(); }));
    }

    const std::vector<ChatMessage>& messagesOf(const QString& chat) const { return store.messagesByConversation().at(chat); }

    StandInService service;
    MemoryTokenStore tokens;
    QNetworkAccessManager network;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    ConversationStore store{NemiAPI{service.baseURL(), NemiAPI::clientTag(), &tokens, &network}, [this] { return now; }};
};

TEST_F(ConversationStoreTest, ARefreshSortsNewestFirstKeepingTheServiceOrderOnTiesAndOpensTheNewest)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, list({summary("old", "2026-02-01T10:00:00Z"), summary("tie1", "2026-02-03T10:00:00.5Z"),
                  summary("new", "2026-02-04T10:00:00Z"), summary("tie2", "2026-02-03T10:00:00.500Z")})});
    refresh();
    EXPECT_EQ(ids(store.conversations()), (std::vector<QString>{u"new"_s, u"tie1"_s, u"tie2"_s, u"old"_s}));
    EXPECT_EQ(store.currentConversationID(), QStringLiteral("new"));

    // An open chat stays open even when the list no longer has it; a draft stays a draft.
    store.setCurrentConversationID(QStringLiteral("gone"));
    refresh();
    EXPECT_EQ(store.currentConversationID(), QStringLiteral("gone"));
    store.newChat();
    refresh();
    EXPECT_FALSE(store.currentConversationID());
    EXPECT_TRUE(store.isDraftChat());

    service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, list({})});
    ConversationStore fresh{NemiAPI{service.baseURL(), NemiAPI::clientTag(), &tokens, &network}};
    fresh.refreshList();
    ASSERT_TRUE(spinUntil([&] { return !fresh.loadingList(); }));
    EXPECT_FALSE(fresh.currentConversationID());
}

TEST_F(ConversationStoreTest, LoadFailuresSayWhetherToSignInAndKeepWhatWasThere)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, list({summary("a", "2026-02-01T10:00:00Z")})});
    refresh();
    const struct {
        int status;
        QString text;
    } cases[] = {
        {403, ConversationStore::signInAgainText()},
        {401, ConversationStore::signInAgainText()},
        {500, ConversationStore::unreachableText()},
    };
    for (const auto& each : cases) {
        service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {each.status, "{}"});
        refresh();
        EXPECT_EQ(store.error(), each.text) << each.status;
        EXPECT_EQ(ids(store.conversations()), std::vector<QString>{u"a"_s});
        tokens.saveToken(QStringLiteral("tok")); // a 401 signs out
    }
    ConversationStore offline{NemiAPI{QUrl(QStringLiteral("http://127.0.0.1:9")), NemiAPI::clientTag(), &tokens, &network}};
    offline.load(QStringLiteral("x"));
    ASSERT_TRUE(spinUntil([&] { return !offline.loadingConversation(); }));
    EXPECT_EQ(offline.error(), ConversationStore::unreachableText());
    EXPECT_EQ(offline.currentConversationID(), QStringLiteral("x"));
}

TEST_F(ConversationStoreTest, APromptAndItsStreamedAnswerLandInTheTasksChat)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, list({summary("a", "2026-02-01T10:00:00Z"), summary("b", "2026-02-02T10:00:00Z")})});
    refresh();

    // A new chat: the prompt waits until the service names the chat.
    store.newChat();
    store.taskStarted(QStringLiteral("T"), QStringLiteral("Plan a trip"), std::nullopt);
    EXPECT_TRUE(store.messagesByConversation().empty());
    store.conversationStarted(QStringLiteral("T"), QStringLiteral("c"), QString());
    EXPECT_EQ(store.conversations().front().title, QStringLiteral("New chat"));
    EXPECT_EQ(store.conversations().front().preview, QStringLiteral("Plan a trip"));
    ASSERT_EQ(messagesOf(QStringLiteral("c")).size(), 1u);
    EXPECT_TRUE(messagesOf(QStringLiteral("c"))[0].id.startsWith(u"local-user-"));

    store.agentMessage(QStringLiteral("T"), std::nullopt, QStringLiteral("Sure, "));
    store.agentMessage(QStringLiteral("T"), std::nullopt, QStringLiteral("where?"));
    ASSERT_EQ(messagesOf(QStringLiteral("c")).size(), 2u);
    ChatMessage answer = messagesOf(QStringLiteral("c"))[1];
    EXPECT_EQ(answer.id, QStringLiteral("stream-T"));
    EXPECT_EQ(answer.text, QStringLiteral("Sure, where?"));
    EXPECT_TRUE(answer.isStreaming);
    EXPECT_EQ(store.conversations().front().preview, QStringLiteral("Sure, where?"));

    // A known chat moves to the top with the answer.
    store.taskStarted(QStringLiteral("U"), QStringLiteral("Hi"), QStringLiteral("a"));
    now = now.addSecs(1);
    store.agentMessage(QStringLiteral("U"), std::nullopt, QStringLiteral("One"));
    store.agentMessage(QStringLiteral("U"), std::nullopt, QStringLiteral(" two"));
    store.agentMessage(QStringLiteral("U"), QStringLiteral("Whole answer"), std::nullopt);
    ASSERT_EQ(messagesOf(QStringLiteral("a")).size(), 2u) << "two pieces then a text make one message";
    EXPECT_EQ(messagesOf(QStringLiteral("a"))[1].text, QStringLiteral("Whole answer"));
    EXPECT_FALSE(messagesOf(QStringLiteral("a"))[1].isStreaming);
    EXPECT_EQ(store.conversations().front().id, QStringLiteral("a"));

    store.taskDone(QStringLiteral("T"), std::nullopt);
    EXPECT_FALSE(messagesOf(QStringLiteral("c"))[1].isStreaming);
    EXPECT_EQ(messagesOf(QStringLiteral("c"))[1].text, QStringLiteral("Sure, where?"));
    const std::size_t before = service.requests().size();
    EXPECT_TRUE(service.waitForRequests(before + 1)) << "the list is refreshed";

    // Without a chat binding a piece goes to the open chat, and with none nowhere.
    store.setCurrentConversationID(std::nullopt);
    store.agentMessage(QStringLiteral("V"), std::nullopt, QStringLiteral("lost"));
    EXPECT_EQ(messagesOf(QStringLiteral("a")).size(), 2u);
}

// A view that shows messages lays out only the one a streamed piece changed:
// the first piece adds a message (the chat changed), the next ones name it.
TEST_F(ConversationStoreTest, APieceOfAStreamedAnswerNamesItsMessageInsteadOfChangingTheChat)
{
    store.taskStarted(QStringLiteral("T"), QStringLiteral("Plan"), QStringLiteral("a"));
    QSignalSpy changes(&store, &ConversationStore::changed);
    QSignalSpy named(&store, &ConversationStore::messageChanged);
    store.agentMessage(QStringLiteral("T"), std::nullopt, QStringLiteral("One"));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(named.empty());
    store.agentMessage(QStringLiteral("T"), std::nullopt, QStringLiteral(" two"));
    store.agentMessage(QStringLiteral("T"), QStringLiteral("One two."), std::nullopt);
    EXPECT_EQ(changes.size(), 1);
    ASSERT_EQ(named.size(), 2);
    EXPECT_EQ(named[0], (QVariantList{u"a"_s, u"stream-T"_s}));
    EXPECT_EQ(store.currentMessageList().back().text, QStringLiteral("One two."));
    store.setCurrentConversationID(std::nullopt);
    EXPECT_TRUE(store.currentMessageList().empty());
}

TEST_F(ConversationStoreTest, TheSamePromptWithinThreeSecondsIsOneMessage)
{
    store.taskStarted(QStringLiteral("T"), QStringLiteral("Hi"), QStringLiteral("a"));
    now = now.addMSecs(2999);
    store.conversationStarted(QStringLiteral("T"), QStringLiteral("a"), QStringLiteral("Greeting"));
    EXPECT_EQ(messagesOf(QStringLiteral("a")).size(), 1u);
    now = now.addMSecs(3000);
    store.taskStarted(QStringLiteral("U"), QStringLiteral("Hi"), QStringLiteral("a"));
    EXPECT_EQ(messagesOf(QStringLiteral("a")).size(), 2u);
}

TEST_F(ConversationStoreTest, LoadingAChatKeepsTheAnswerOfARunningTaskThatTheServiceHasNotGotYet)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/a"),
        {200, R"({"id":"a","title":"Trip","createdAt":"2026-02-01T10:00:00Z","updatedAt":"2026-02-05T10:00:00Z",
                  "messages":[{"id":"m1","role":"user","text":"Plan","createdAt":"2026-02-05T10:00:00Z","tools":["list_dir"]}]})"});
    store.taskStarted(QStringLiteral("T"), QStringLiteral("Plan"), QStringLiteral("a"));
    store.agentMessage(QStringLiteral("T"), std::nullopt, QStringLiteral("Working on"));
    load(QStringLiteral("a"));
    ASSERT_EQ(messagesOf(QStringLiteral("a")).size(), 2u);
    EXPECT_EQ(messagesOf(QStringLiteral("a"))[0].tools, std::vector<QString>{u"list_dir"_s});
    EXPECT_EQ(messagesOf(QStringLiteral("a"))[1].id, QStringLiteral("stream-T"));
    EXPECT_TRUE(messagesOf(QStringLiteral("a"))[1].isStreaming);
    EXPECT_EQ(store.conversations().front().title, QStringLiteral("Trip"));
    EXPECT_EQ(service.requests().back().query, QString()) << "no limit";

    // Once the service holds the answer, the loaded one stands alone.
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/a"),
        {200, R"({"id":"a","title":"Trip","createdAt":"2026-02-01T10:00:00Z","updatedAt":"2026-02-05T10:00:00Z",
                  "messages":[{"id":"m2","role":"assistant","text":"Working on","createdAt":"2026-02-05T10:00:00Z"}]})"});
    load(QStringLiteral("a"));
    ASSERT_EQ(messagesOf(QStringLiteral("a")).size(), 1u);
    EXPECT_EQ(messagesOf(QStringLiteral("a"))[0].id, QStringLiteral("m2"));
}

TEST_F(ConversationStoreTest, DeletesAndRenamesChangeTheStoreOnlyWhenTheServiceDidAndToastOnceOtherwise)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, list({summary("a", "2026-02-01T10:00:00Z"), summary("b", "2026-02-02T10:00:00Z")})});
    refresh();
    ASSERT_EQ(store.currentConversationID(), QStringLiteral("b"));
    std::vector<NemiToastMessage> toasts;
    ActionNoticeRelay relay(store, [&](NemiToastMessage toast) { toasts.push_back(std::move(toast)); });

    service.script(QStringLiteral("DELETE"), QStringLiteral("/v1/conversations/b"), {200, "{}"});
    store.deleteConversation(QStringLiteral("b"));
    ASSERT_TRUE(spinUntil([&] { return store.conversations().size() == 1; }));
    EXPECT_EQ(store.currentConversationID(), QStringLiteral("a"));

    service.script(QStringLiteral("PATCH"), QStringLiteral("/v1/conversations/a"), {500, "{}"});
    store.rename(QStringLiteral("a"), QStringLiteral("New name"));
    ASSERT_TRUE(spinUntil([&] { return !toasts.empty(); }));
    spinFor(20);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, ConversationStore::renameFailedText());
    EXPECT_EQ(toasts[0].tone, NemiTone::danger);
    EXPECT_EQ(toasts[0].systemImage, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_FALSE(store.actionNotice());
    EXPECT_EQ(store.conversations()[0].title, QStringLiteral("Chat"));
    EXPECT_EQ(object(service.requests().back().body.constData()),
        object(R"({"title":"New name"})"));

    service.script(QStringLiteral("PATCH"), QStringLiteral("/v1/conversations/a"), {200, "{}"});
    store.rename(QStringLiteral("a"), QStringLiteral("New name"));
    ASSERT_TRUE(spinUntil([&] { return store.conversations()[0].title == QStringLiteral("New name"); }));

    service.script(QStringLiteral("DELETE"), QStringLiteral("/v1/conversations/a"), {500, "{}"});
    int answered = 0;
    store.deleteConversation(QStringLiteral("a"), [&answered] { ++answered; });
    ASSERT_TRUE(spinUntil([&] { return toasts.size() == 2; }));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(toasts[1].text, ConversationStore::deleteFailedText());
    EXPECT_EQ(store.conversations().size(), 1u);
}


// Two refreshes in flight whose replies cross: the older one, landing last,
// must not put the older list back.
TEST_F(ConversationStoreTest, AnOlderListReplyLandingAfterANewerOneIsDropped)
{
    int asked = 0;
    service.route(u"GET"_s, u"/v1/conversations"_s, [&](const StandInService::Request&) {
        StandInService::Reply reply;
        reply.body = ++asked == 1 ? list({summary("old", "2026-03-01T09:00:00Z")}) : list({summary("new", "2026-03-01T10:00:00Z")});
        reply.held = asked == 1;
        return reply;
    });
    store.refreshList();
    ASSERT_TRUE(spinUntil([&] { return service.heldReplies() == 1; }));
    refresh();
    ASSERT_EQ(ids(store.conversations()), std::vector<QString>{u"new"_s});

    service.releaseAll();
    // The wait is the check: the older reply lands within it.
    EXPECT_FALSE(spinUntil([&] { return ids(store.conversations()) != std::vector<QString>{u"new"_s}; }, 300));
    EXPECT_EQ(ids(store.conversations()), std::vector<QString>{u"new"_s});
    EXPECT_EQ(store.currentConversationID(), u"new"_s);
    EXPECT_FALSE(store.loadingList());
}

// Signing out empties what the old account fetched, and replies still on
// their way for it change nothing afterwards.
TEST_F(ConversationStoreTest, ClearingEmptiesTheListAndEveryFetchedChatAndDropsRepliesStillOnTheirWay)
{
    service.script(u"GET"_s, u"/v1/conversations"_s, {200, list({summary("c1", "2026-03-01T09:00:00Z")})});
    service.script(u"GET"_s, u"/v1/conversations/c1"_s,
        {200, R"({"id":"c1","title":"Trip","createdAt":"2026-03-01T09:00:00Z","updatedAt":"2026-03-01T09:00:00Z",
                  "messages":[{"id":"m1","role":"user","text":"Hi","createdAt":"2026-03-01T09:00:00Z"}]})"});
    refresh();
    load(u"c1"_s);
    ASSERT_FALSE(store.currentMessages().empty());
    StandInService::Reply held{200, list({summary("c2", "2026-03-01T10:00:00Z")})};
    held.held = true;
    service.script(u"GET"_s, u"/v1/conversations"_s, held);
    StandInService::Reply heldChat{200, R"({"id":"c1","title":"Trip","createdAt":"2026-03-01T09:00:00Z",
        "updatedAt":"2026-03-01T09:00:00Z","messages":[]})"};
    heldChat.held = true;
    service.script(u"GET"_s, u"/v1/conversations/c1"_s, heldChat);
    store.refreshList();
    store.load(u"c1"_s);
    ASSERT_TRUE(spinUntil([&] { return service.heldReplies() == 2; }));

    QSignalSpy changed(&store, &ConversationStore::changed);
    store.clear();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(store.conversations().empty());
    EXPECT_TRUE(store.messagesByConversation().empty());
    EXPECT_EQ(store.currentConversationID(), std::nullopt);
    EXPECT_FALSE(store.loadingList());
    EXPECT_FALSE(store.loadingConversation());

    service.releaseAll();
    // The wait is the check: the replies on their way land within it.
    EXPECT_FALSE(
        spinUntil([&] { return !store.conversations().empty() || !store.messagesByConversation().empty(); }, 300));
    EXPECT_TRUE(store.conversations().empty()) << "the old account's list came back";
    EXPECT_TRUE(store.messagesByConversation().empty()) << "the old account's chat came back";
    EXPECT_EQ(store.currentConversationID(), std::nullopt);
}

} // namespace
} // namespace nemi
