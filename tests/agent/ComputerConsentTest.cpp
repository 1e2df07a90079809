// Calls that need the computer: one consent question per task, what its
// answer does to every call that waits on it, and the wait for a missing
// permission.

#include "HostFixture.h"

#include "core/policy/ComputerGate.h"

namespace nemi::test {
namespace {

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

const DevicePermissions bothGranted{PermissionState::granted, PermissionState::granted};

const QString declined = QStringLiteral("You did not let Nemi use your computer for this, so it did not.");

// A host of its own, on a computer of its own, whose calls of task "T" are
// this computer's own.
struct Desk {
    FakeComputer computer;
    RecordingTransport link;
    ScriptedApproval cards;
    std::unique_ptr<DeviceToolHost> host;

    std::vector<ToolResult> results() const { return link.sentOf<ToolResult>(); }
    std::vector<ToolProgress> progress() const { return link.sentOf<ToolProgress>(); }
};

class ComputerConsentTest : public HostFixture {
protected:
    std::unique_ptr<Desk> desk(DevicePermissions permissions, bool enabled = false)
    {
        auto made = std::make_unique<Desk>();
        made->host = std::make_unique<DeviceToolHost>(partsOn(made->computer, made->link, made->cards));
        made->computer.permissions = permissions;
        made->computer.computerEnabled = enabled;
        made->host->execute = tool.execute();
        made->host->isLocalTask = [](const std::optional<QString>& task) { return task == QStringLiteral("T"); };
        return made;
    }

    static ToolCall of(const QString& id, const QString& tool, JSONObject args = {}, const QString& risk = QStringLiteral("t0"))
    {
        ToolCall made = call(id, tool, std::move(args));
        made.risk = risk;
        made.task = QStringLiteral("T");
        return made;
    }

    static ToolCall screenshot(const QString& id)
    {
        return of(id, QStringLiteral("computer"), {{QStringLiteral("action"), JSONValue(QStringLiteral("screenshot"))}});
    }

    static ToolCall trash(const QString& id, const QString& risk = QStringLiteral("t0"))
    {
        return of(id, QStringLiteral("trash_file"), {{QStringLiteral("path"), JSONValue(QStringLiteral("~/Desktop/a.txt"))}},
            risk);
    }

    QStringList wordsOf(const QString& id) const
    {
        QStringList words;
        for (const ActionLogEntry& row : rowsOf(id)) {
            words.prepend(row.decision);
        }
        return words;
    }

    // The ids of the runs since `from`, in the order the executor got them.
    QStringList ranSince(std::size_t from) const
    {
        QStringList ids;
        for (std::size_t i = from; i < tool.runs(); ++i) {
            ids.append(tool.run(i).invocation.call.id);
        }
        return ids;
    }
};

TEST_F(ComputerConsentTest, ThreeComputerCallsOfATaskShareOneCardAndItsAnswer)
{
    tool.setAnswers([](const ToolInvocation&) { return ToolReply::ok(QStringLiteral("shot")); });
    for (const QString& word : {QStringLiteral("approve"), QStringLiteral("deny"), QStringLiteral("timeout")}) {
        SCOPED_TRACE(word.toStdString());
        const auto d = desk(bothGranted);
        const QString prefix = word + u'-';
        ToolCall first = screenshot(prefix + u'1');
        first.intent = QStringLiteral("tidy my desk");
        const std::size_t runsBefore = tool.runs();
        d->host->handle(first);
        d->host->handle(screenshot(prefix + u'2'));
        d->host->handle(screenshot(prefix + u'3'));

        ASSERT_EQ(d->cards.cards.size(), 1u);
        EXPECT_EQ(d->cards.cards[0].preview,
            QStringLiteral("Your request: tidy my desk\nuse_computer computer\nSay yes once and Nemi will use your "
                           "computer on its own from now on. You can switch it off in Settings."));
        EXPECT_EQ(d->cards.cards[0].risk, QStringLiteral("low"));
        EXPECT_TRUE(d->cards.cards[0].computer);
        ASSERT_EQ(d->progress().size(), 1u);
        EXPECT_EQ(d->progress()[0].id, first.id);
        EXPECT_TRUE(d->results().empty());
        EXPECT_TRUE(wordsOf(first.id).isEmpty()) << "nothing is logged while the question is open";

        d->cards.answer(word);
        if (word == u"approve") {
            EXPECT_TRUE(d->computer.computerEnabled) << "the setting is switched on";
            ASSERT_TRUE(spinUntil([&] { return d->results().size() == 3; }));
            EXPECT_EQ(ranSince(runsBefore), (QStringList{prefix + u'1', prefix + u'2', prefix + u'3'}));
            EXPECT_EQ(wordsOf(first.id), (QStringList{u"approve"_s, u"auto"_s}));
            EXPECT_EQ(wordsOf(prefix + u'3'), QStringList{u"auto"_s});
            EXPECT_EQ(d->cards.cards.size(), 1u);
            continue;
        }
        // A card that timed out says so: nobody said no.
        const ToolReply answer
            = word == u"deny" ? ToolReply::refused(ToolOutcome::denied, declined) : ToolReply::unanswered();
        ASSERT_EQ(d->results().size(), 3u);
        for (const ToolResult& result : d->results()) {
            EXPECT_EQ(result.code, answer.code);
            EXPECT_EQ(result.output, answer.output);
        }
        EXPECT_EQ(wordsOf(first.id), QStringList{u"deny"_s});
        EXPECT_FALSE(d->computer.computerEnabled);

        // The task said no: its next computer call is refused without a card.
        d->host->handle(screenshot(prefix + u'4'));
        ASSERT_EQ(d->results().size(), 4u);
        EXPECT_EQ(d->results()[3].output, declined);
        EXPECT_EQ(wordsOf(prefix + u'4'), QStringList{u"denied"_s});
        EXPECT_EQ(d->cards.cards.size(), 1u);
        EXPECT_EQ(tool.runs(), runsBefore);

        // Its end forgets the answer: the same task id asks again.
        d->host->taskEnded(QStringLiteral("T"));
        d->host->handle(screenshot(prefix + u'5'));
        EXPECT_EQ(d->cards.cards.size(), 2u);
    }
}

TEST_F(ComputerConsentTest, AFileOnTheDesktopAsksBeforeTheCatActsItOut)
{
    tool.setAnswers([](const ToolInvocation&) { return ToolReply::ok(QStringLiteral("trashed")); });
    const DevicePermissions accessibility{PermissionState::denied, PermissionState::granted};
    const QString desktopSentence = QStringLiteral("Say yes once and Nemi will go to the file on your Desktop and do "
                                                   "it itself from now on. Say no and it does this one quietly.");
    const auto onDesktop = [](const ToolCall& call) { return call.tool == u"trash_file"; };

    // A quiet call: the consent card comes first, and a no runs it off screen.
    for (const QString& word : {QStringLiteral("deny"), QStringLiteral("approve")}) {
        SCOPED_TRACE(word.toStdString());
        const auto d = desk(accessibility);
        d->host->hasPlaceOnScreen = onDesktop;
        const std::size_t runsBefore = tool.runs();
        d->host->handle(trash(word + QStringLiteral("-a")));
        ASSERT_EQ(d->cards.cards.size(), 1u);
        EXPECT_EQ(d->cards.cards[0].preview, QStringLiteral("use_computer trash_file\n") + desktopSentence);
        EXPECT_EQ(d->cards.cards[0].risk, QStringLiteral("low"));
        EXPECT_TRUE(d->cards.cards[0].computer);
        d->cards.answer(word);
        ASSERT_TRUE(spinUntil([&] { return d->results().size() == 1; }));
        EXPECT_EQ(wordsOf(word + QStringLiteral("-a")), (QStringList{word, u"auto"_s}));
        EXPECT_EQ(tool.run(runsBefore).invocation.screenAllowed, word == u"approve");

        // Answered for the task: the next such call asks nothing.
        d->host->handle(trash(word + QStringLiteral("-b")));
        ASSERT_TRUE(spinUntil([&] { return d->results().size() == 2; }));
        EXPECT_EQ(d->cards.cards.size(), 1u);
        EXPECT_EQ(tool.run(runsBefore + 1).invocation.screenAllowed, word == u"approve");
    }

    // A call that needs its own card anyway asks both on that one card; a
    // quiet call of the task that comes meanwhile waits on it.
    for (const QString& word : {QStringLiteral("approve"), QStringLiteral("deny")}) {
        SCOPED_TRACE(word.toStdString());
        const auto d = desk(accessibility);
        d->host->hasPlaceOnScreen = onDesktop;
        const std::size_t runsBefore = tool.runs();
        d->host->handle(trash(word + QStringLiteral("-high"), QStringLiteral("high")));
        d->host->handle(trash(word + QStringLiteral("-quiet")));
        ASSERT_EQ(d->cards.cards.size(), 1u);
        const QString offer = QStringLiteral("Saying yes also lets Nemi do things on its own from now on, on your "
                                             "Desktop where you can see it, so it will not ask again. You can switch "
                                             "that off in Settings.");
        EXPECT_EQ(d->cards.cards[0].preview, QStringLiteral("use_computer trash_file path=~/Desktop/a.txt\n") + offer);
        EXPECT_EQ(d->cards.cards[0].risk, QStringLiteral("high"));
        EXPECT_TRUE(d->cards.cards[0].computer);
        d->cards.answer(word);
        if (word == u"approve") {
            ASSERT_TRUE(spinUntil([&] { return d->results().size() == 2; }));
            EXPECT_EQ(ranSince(runsBefore), (QStringList{word + QStringLiteral("-high"), word + QStringLiteral("-quiet")}));
            EXPECT_TRUE(tool.run(runsBefore).invocation.screenAllowed);
            EXPECT_TRUE(tool.run(runsBefore + 1).invocation.screenAllowed);
            EXPECT_TRUE(d->computer.computerEnabled);
            continue;
        }
        // A no answers that call; no decline is kept, so the waiting call asks anew.
        ASSERT_EQ(d->results().size(), 1u);
        EXPECT_EQ(d->results()[0].output, QStringLiteral("The user said no."));
        ASSERT_EQ(d->cards.cards.size(), 2u);
        EXPECT_EQ(d->cards.cards[1].preview, QStringLiteral("use_computer trash_file\n") + desktopSentence);
    }
}

TEST_F(ComputerConsentTest, AMissingPermissionIsAskedForOnceAndWaitedForUpToAMinute)
{
    tool.setAnswers([](const ToolInvocation&) { return ToolReply::ok(QStringLiteral("shot")); });
    const auto d = desk({PermissionState::notDetermined, PermissionState::granted}, true);
    d->host->handle(screenshot(QStringLiteral("w1")));
    using Asked = std::pair<Permission, PermissionState>;
    EXPECT_EQ(d->computer.requested, (std::vector<Asked>{{Permission::screenRecording, PermissionState::notDetermined}}));
    ASSERT_EQ(d->progress().size(), 1u);
    EXPECT_EQ(d->progress()[0], ToolProgress(QStringLiteral("w1"), ToolProgressState::awaitingApproval, 90));
    EXPECT_TRUE(d->cards.cards.empty());

    // Granted 3 s in: the next check decides the call again, past the gate.
    timers.advance(2500ms);
    EXPECT_TRUE(d->results().empty());
    d->computer.permissions.screenRecording = PermissionState::granted;
    timers.advance(500ms);
    ASSERT_TRUE(spinUntil([&] { return d->results().size() == 1; }));
    EXPECT_TRUE(d->results()[0].ok);
    EXPECT_EQ(wordsOf(QStringLiteral("w1")), QStringList{u"auto"_s});

    // Never granted: the check at 60 s gives up with the gate's refusal.
    d->computer.permissions.screenRecording = PermissionState::denied;
    d->host->handle(screenshot(QStringLiteral("w2")));
    EXPECT_EQ(d->computer.requested.back(), (Asked{Permission::screenRecording, PermissionState::denied}));
    timers.advance(59'999ms);
    EXPECT_EQ(d->results().size(), 1u);
    timers.advance(1ms);
    ASSERT_EQ(d->results().size(), 2u);
    EXPECT_EQ(d->results()[1].code, ToolOutcome::needsPermission);
    EXPECT_EQ(d->results()[1].output,
        ComputerGate::check(u"computer", true, d->computer.permissions)->message);

    // Cancelled while it waits: answered at once, and no check follows.
    d->host->handle(screenshot(QStringLiteral("w3")));
    d->host->handleCancel(QStringLiteral("w3"), std::nullopt);
    ASSERT_EQ(d->results().size(), 3u);
    EXPECT_EQ(d->results()[2].code, ToolOutcome::cancelled);
    EXPECT_EQ(timers.pending(), 0u);

    // How much longer the service is asked to wait follows the longest wait.
    const struct {
        double wait;
        std::int64_t extension;
    } waits[] = {{500, 300}, {0, 30}, {60.9, 90}};
    for (const auto& each : waits) {
        d->host->permissionWait = each.wait;
        const QString id = QStringLiteral("wait-") + QString::number(each.wait);
        d->host->handle(screenshot(id));
        EXPECT_EQ(d->progress().back(), ToolProgress(id, ToolProgressState::awaitingApproval, each.extension));
        d->host->handleCancel(id, std::nullopt);
    }
    EXPECT_EQ(tool.runs(), 1u);
}

} // namespace
} // namespace nemi::test
