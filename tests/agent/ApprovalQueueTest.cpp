// The host's cards, one at a time: their order, what withdrawing one does,
// approvals that last for a task, and the service's own requests.

#include "HostFixture.h"

#include "agent/ApprovalQueue.h"

namespace nemi::test {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ApprovalQueue, ShowsOneCardAtATimeAndWithdrawsTheCardsOfAnEndedCall)
{
    ScriptedApproval presenter;
    ApprovalQueue queue(presenter);
    QStringList happened;
    const auto item = [&](const QString& name, std::optional<QString> call) {
        return ApprovalItem{
            .preview = name,
            .risk = u"low"_s,
            .computer = false,
            .call = std::move(call),
            .answered = [&happened, &queue, name](const QString& word) {
                happened.append(name + u' ' + word + (queue.awaiting() ? u" while another awaits"_s : QString()));
            },
            .dropped = [&happened, name] { happened.append(name + u" dropped"_s); },
        };
    };
    queue.onPresent = [&happened](const ApprovalItem& shown) { happened.append(shown.preview + u" shown"_s); };

    queue.enqueue(item(u"a"_s, u"1"_s));
    queue.enqueue(item(u"b"_s, u"2"_s));
    queue.enqueue(item(u"c"_s, u"3"_s));
    queue.enqueue(item(u"request"_s, std::nullopt));
    ASSERT_EQ(presenter.cards.size(), 1u);
    EXPECT_EQ(presenter.cards[0].timeoutSeconds, 60);

    // The answer runs with nothing awaited, and only then is the next shown.
    presenter.answer(u"approve"_s);
    EXPECT_EQ(happened, (QStringList{u"a shown"_s, u"a approve"_s, u"b shown"_s}));
    ASSERT_EQ(presenter.cards.size(), 2u);

    // A queued card goes quietly; the shown one stays.
    queue.withdraw(u"3"_s);
    EXPECT_EQ(happened.back(), u"c dropped"_s);
    EXPECT_EQ(presenter.dismissals, 0);
    // The shown card closes without an answer and the next one shows.
    queue.withdraw(u"2"_s);
    EXPECT_EQ(presenter.dismissals, 1);
    EXPECT_EQ(happened.sliced(happened.size() - 2), (QStringList{u"b dropped"_s, u"request shown"_s}));
    EXPECT_EQ(presenter.cards.back().preview, u"request"_s);
    // A service's request has no call to end with.
    queue.withdraw(QString());
    EXPECT_TRUE(queue.awaiting());

    presenter.answer(u"deny"_s);
    EXPECT_EQ(happened.back(), u"request deny"_s);
    EXPECT_FALSE(queue.awaiting());
    EXPECT_TRUE(queue.queued().empty());

    // The app ends a call the moment its card goes up: that card is never
    // asked, and the next one is asked once.
    queue.onPresent = [&queue](const ApprovalItem& shown) {
        if (shown.call == u"4"_s) {
            queue.withdraw(u"4"_s);
        }
    };
    const std::size_t asked = presenter.cards.size();
    queue.enqueue(item(u"d"_s, u"4"_s));
    ASSERT_EQ(presenter.cards.size(), asked) << "nothing was on screen to add to";
    EXPECT_EQ(happened.back(), u"d dropped"_s);
    queue.enqueue(item(u"e"_s, u"5"_s));
    queue.enqueue(item(u"f"_s, u"4"_s));
    queue.enqueue(item(u"g"_s, u"6"_s));
    presenter.answer(u"approve"_s);
    ASSERT_EQ(presenter.cards.size(), asked + 2);
    EXPECT_EQ(presenter.cards.back().preview, u"g"_s);
    EXPECT_EQ(queue.awaiting()->preview, u"g"_s);
}

using DeviceToolHostApprovalTest = HostFixture;

TEST_F(DeviceToolHostApprovalTest, AnEndedCallTakesItsCardAwayAndTheNextCardShows)
{
    const auto high = [](const QString& id) {
        ToolCall made = call(id, u"list_dir"_s, {{u"path"_s, JSONValue(u"~/Projects"_s)}});
        made.risk = u"high"_s;
        made.task = u"T"_s;
        return made;
    };
    std::vector<std::optional<AnimationName>> poses;
    host.onState = [&poses](std::optional<AnimationName> pose) { poses.push_back(pose); };
    host.handle(high(u"c1"_s));
    host.handle(high(u"c2"_s));
    host.handle(high(u"c3"_s));
    ASSERT_EQ(approval.cards.size(), 1u);
    EXPECT_EQ(host.approvals().queued().size(), 2u);
    EXPECT_EQ(poses, (std::vector<std::optional<AnimationName>>{AnimationName::waitingApproval}));

    host.handleCancel(u"c2"_s, std::nullopt);
    EXPECT_EQ(approval.cards.size(), 1u) << "a queued card goes without ever showing";
    EXPECT_EQ(host.approvals().queued().size(), 1u);

    host.handleCancel(u"c1"_s, std::nullopt);
    EXPECT_EQ(approval.dismissals, 1);
    ASSERT_EQ(results().size(), 2u);
    EXPECT_EQ(results()[1].id, u"c1"_s);
    EXPECT_EQ(results()[1].code, ToolOutcome::cancelled) << "the closed card answered nothing";
    ASSERT_EQ(approval.cards.size(), 2u) << "the next card shows";
    EXPECT_TRUE(approval.showing);
    EXPECT_EQ(poses,
        (std::vector<std::optional<AnimationName>>{
            AnimationName::waitingApproval, AnimationName::thinking, AnimationName::waitingApproval}))
        << "a queued card's end changes no pose; the shown one's does, then the next card's";
    std::vector<QString> progressIds;
    for (const ToolProgress& each : progress()) {
        progressIds.push_back(each.id);
    }
    EXPECT_EQ(progressIds, (std::vector<QString>{u"c1"_s, u"c3"_s}));

    // The task stops: the shown card goes with its call, nothing is left.
    host.cancelAll(u"T"_s);
    EXPECT_EQ(approval.dismissals, 2);
    EXPECT_FALSE(host.approvals().awaiting());
    EXPECT_EQ(results().size(), 3u);
}

TEST_F(DeviceToolHostApprovalTest, AYesForTheTaskSparesTheNextCallsCardUntilTheTaskEnds)
{
    tool.setAnswers([](const ToolInvocation&) { return ToolReply::ok(u"listed"_s); });
    int next = 0;
    const auto high = [&next](const QString& task) {
        ToolCall made = call(QString::number(++next), u"list_dir"_s, {{u"path"_s, JSONValue(u"~/Projects"_s)}});
        made.risk = u"high"_s;
        made.task = task;
        return made;
    };
    host.handle(high(u"T"_s));
    ASSERT_EQ(approval.cards.size(), 1u);
    approval.answer(u"approve"_s);
    ASSERT_TRUE(waitForResults(1));

    host.handle(high(u"T"_s));
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(approval.cards.size(), 1u) << "granted for the task";
    EXPECT_EQ(rowsOf(u"2"_s).at(0).decision, u"auto"_s);

    host.handle(high(u"U"_s));
    EXPECT_EQ(approval.cards.size(), 2u) << "another task asks";
    approval.answer(u"deny"_s);

    host.taskEnded(u"T"_s);
    host.handle(high(u"T"_s));
    EXPECT_EQ(approval.cards.size(), 3u) << "the grant ended with the task";
}

TEST_F(DeviceToolHostApprovalTest, TheServicesOwnRequestsAreAnsweredByThePolicyOrOnAHighCard)
{
    const struct {
        const char* action;
        const char* risk;
        const char* answer; // the card's word; none when no card shows
        const char* sent;
        const char* row;
    } cases[] = {
        {"open_url", "low", nullptr, "approve", "auto"},
        {"shell", "low", nullptr, "deny", "blocked"},
        {"list_dir", "blocked", nullptr, "deny", "blocked"},
        {"empty_trash", "low", "approve", "approve", "approve"},
        {"wire_money", "low", "deny", "deny", "deny"},
        {"wire_money", "low", "timeout", "deny", "deny"},
        {"wire_money", "t0", "later", "later", "later"},
    };
    int index = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.action);
        const QString id = u"r"_s + QString::number(++index);
        const QString preview = u"Nemi wants to "_s + QLatin1String(each.action);
        const std::size_t cardsBefore = approval.cards.size();
        host.handleApprovalRequest(id, QLatin1String(each.action), QLatin1String(each.risk), preview);
        if (each.answer) {
            ASSERT_EQ(approval.cards.size(), cardsBefore + 1);
            EXPECT_EQ(approval.cards.back().preview, preview);
            EXPECT_EQ(approval.cards.back().risk, u"high"_s);
            EXPECT_FALSE(approval.cards.back().computer);
            EXPECT_TRUE(transport.sentOf<ClientMessage::ApprovalResponse>().size() < static_cast<std::size_t>(index));
            approval.answer(QLatin1String(each.answer));
        } else {
            EXPECT_EQ(approval.cards.size(), cardsBefore);
        }
        const auto responses = transport.sentOf<ClientMessage::ApprovalResponse>();
        ASSERT_FALSE(responses.empty());
        EXPECT_EQ(responses.back(), (ClientMessage::ApprovalResponse{id, QLatin1String(each.sent)}));
        const ActionLogEntry row = log.rows().at(0);
        EXPECT_EQ(row.tool, QLatin1String(each.action));
        EXPECT_EQ(row.argsSummary, preview);
        EXPECT_EQ(row.decision, QLatin1String(each.row));
        EXPECT_FALSE(row.call || row.task || row.tier);
    }
    EXPECT_TRUE(progress().empty()) << "a request has no call to extend";
}

// Stopping everything leaves no request of the service hanging: the shown
// and the waiting ones are denied, a waiting call's card goes with its call.
TEST_F(DeviceToolHostApprovalTest, StoppingEverythingDeniesTheServicesRequestsShownOrWaiting)
{
    host.handleApprovalRequest(u"r1"_s, u"empty_trash"_s, u"low"_s, u"Empty the Trash"_s);
    ToolCall highCall = call(u"c1"_s, u"list_dir"_s, {{u"path"_s, JSONValue(u"~/Projects"_s)}});
    highCall.risk = u"high"_s;
    highCall.task = u"T"_s;
    host.handle(highCall);
    host.handleApprovalRequest(u"r2"_s, u"empty_trash"_s, u"low"_s, u"Empty the Trash"_s);
    ASSERT_EQ(approval.cards.size(), 1u);
    ASSERT_EQ(host.approvals().queued().size(), 2u);

    host.cancelAll(u"T"_s);
    EXPECT_EQ(approval.dismissals, 1) << "the request's card is taken away";
    EXPECT_FALSE(approval.showing);
    EXPECT_EQ(approval.cards.size(), 1u) << "no other card shows";
    EXPECT_FALSE(host.approvals().awaiting());
    EXPECT_TRUE(host.approvals().queued().empty());
    EXPECT_EQ(transport.sentOf<ClientMessage::ApprovalResponse>(),
        (std::vector<ClientMessage::ApprovalResponse>{{u"r1"_s, u"deny"_s}, {u"r2"_s, u"deny"_s}}));
    ASSERT_EQ(results().size(), 1u);
    EXPECT_EQ(results()[0].code, ToolOutcome::cancelled) << "the waiting call ends cancelled";
}

} // namespace
} // namespace nemi::test
