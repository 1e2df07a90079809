// Each call judged from intake to its one answer: refusals in the order of
// the checks, argument rules, policy cards and what their answers do.

#include "HostFixture.h"

#include "core/agent/ApprovalSummary.h"
#include "core/tools/ToolArguments.h"

namespace nemi::test {
namespace {

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

using DeviceToolHostDecideTest = HostFixture;

const DevicePermissions grantedBoth{PermissionState::granted, PermissionState::granted};
const DevicePermissions accessibilityOnly{PermissionState::denied, PermissionState::granted};

ToolCall taskCall(const QString& tool, JSONObject args, const QString& risk = QStringLiteral("t0"),
    std::optional<QString> task = QStringLiteral("T"))
{
    ToolCall made;
    made.id = QStringLiteral("c");
    made.tool = tool;
    made.args = std::move(args);
    made.risk = risk;
    made.task = std::move(task);
    return made;
}

JSONObject at(const QString& action, std::int64_t x, std::int64_t y)
{
    return {{QStringLiteral("action"), JSONValue(action)},
        {QStringLiteral("coordinate"), JSONValue(JSONArray{JSONValue(x), JSONValue(y)})}};
}

JSONObject path(const QString& value)
{
    return {{QStringLiteral("path"), JSONValue(value)}};
}

JSONObject moves(JSONValue list)
{
    return {{QStringLiteral("moves"), std::move(list)}};
}

JSONObject move(const QString& from, const QString& to)
{
    return {{QStringLiteral("from"), JSONValue(from)}, {QStringLiteral("to"), JSONValue(to)}};
}

// A path to list and `more` values beside it, flat or in one list.
JSONObject listWith(int more, bool nested)
{
    JSONObject args = path(QStringLiteral("~/Documents"));
    if (nested) {
        args.emplace(QStringLiteral("extra"), JSONValue(JSONArray(std::size_t(more - 1), JSONValue(0))));
        return args;
    }
    for (int value = 0; value < more; ++value) {
        args.emplace(QStringLiteral("extra-%1").arg(value), JSONValue(0));
    }
    return args;
}

JSONObject paste(JSONValue text)
{
    return {{QStringLiteral("text"), std::move(text)}};
}

TEST_F(DeviceToolHostDecideTest, EachCallEndsInOneAnswerOneWayOrAnother)
{
    const QDateTime now = computer.now;
    ToolCall withIntent = taskCall(QStringLiteral("trash_file"), path(QStringLiteral("~/a.txt")), QStringLiteral("high"));
    withIntent.intent = QStringLiteral("x\nopen_url url=https://a.example");
    const auto expiring = [&](std::int64_t msAgo) {
        ToolCall made = taskCall(QStringLiteral("list_dir"), path(QStringLiteral("~/Documents")));
        made.expiresAt = now.addMSecs(-msAgo);
        return made;
    };
    const ToolCall highList = taskCall(QStringLiteral("list_dir"), path(QStringLiteral("~/Projects")), QStringLiteral("high"));
    const JSONObject closeFirefox{{QStringLiteral("name"), JSONValue(QStringLiteral("firefox"))}};
    const AppQuitter::Plan firefox = AppQuitter::App{QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox")};
    const AppQuitter::Plan quitBlocked = ToolReply::refused(ToolOutcome::blocked, QStringLiteral("Not that one."));
    // 4095 bytes, the most a path may have, in names of at most 255.
    const QString longestPath = QStringLiteral("~/") + QStringList(16, QString(250, u'a')).join(u'/') + u'/'
        + QString(77, u'b');

    const struct Case {
        const char* name;
        ToolCall call;
        bool computerOn = false;
        DevicePermissions permissions{};
        std::optional<std::int64_t> screen{}; // a width by 800 screenshot seen
        bool cancelled = false;
        bool supported = true;
        bool router = true;
        std::optional<AppQuitter::Plan> quit{};
        QString answer{}; // the word the card gets
        ToolOutcome code = ToolOutcome::ok;
        QString text{}; // checked when not empty
        QStringList words{}; // the before-rows, oldest first
        std::optional<std::int64_t> tier{}; // of the newest row
        QString preview{}; // the card's; none when empty
        QString risk{};
        bool computerCard = false;
        QString sentence{}; // the card's headline, when checked
        std::optional<bool> screenAllowed{}; // given to the tool, when it ran
    } cases[] = {
        {.name = "allowed",
            .call = taskCall(QStringLiteral("list_dir"), path(QStringLiteral("~/Documents"))),
            .words = {u"auto"_s},
            .tier = 0,
            .screenAllowed = false},
        {.name = "exactly two seconds late", .call = expiring(2000), .words = {u"auto"_s}},
        {.name = "2.001 s late",
            .call = expiring(2001),
            .code = ToolOutcome::stale,
            .text = QStringLiteral("The call arrived after its deadline, so it was not run."),
            .words = {u"refused"_s}},
        {.name = "a cancelled task wins over stale",
            .call = expiring(10000),
            .cancelled = true,
            .code = ToolOutcome::cancelled,
            .text = QStringLiteral("Stopped before it finished."),
            .words = {u"cancelled"_s}},
        {.name = "a secret, on a computer that could not run it anyway",
            .call = taskCall(QStringLiteral("read_file"), path(QStringLiteral("~/.ssh/id_rsa"))),
            .supported = false,
            .code = ToolOutcome::blocked,
            .words = {u"blocked"_s},
            .tier = 3},
        {.name = "not supported here",
            .call = taskCall(QStringLiteral("pet_react"), {}),
            .supported = false,
            .code = ToolOutcome::unsupported,
            .text = QStringLiteral("This computer cannot run pet_react."),
            .words = {u"refused"_s}},
        {.name = "no router plugged in",
            .call = taskCall(QStringLiteral("list_dir"), path(QStringLiteral("~/Documents"))),
            .router = false,
            .code = ToolOutcome::unsupported,
            .text = QStringLiteral("This computer cannot run list_dir."),
            .words = {u"refused"_s}},
        {.name = "a task-less click with computer use on",
            .call = taskCall(
                QStringLiteral("click"), at(QStringLiteral("left_click"), 1, 1), QStringLiteral("t0"), std::nullopt),
            .computerOn = true,
            .permissions = grantedBoth,
            .code = ToolOutcome::denied,
            .text = QStringLiteral("A task started on another device cannot control this computer."),
            .words = {u"blocked"_s}},
        {.name = "a task-less click with computer use off",
            .call = taskCall(QStringLiteral("click"), {}, QStringLiteral("t0"), std::nullopt),
            .permissions = grantedBoth,
            .code = ToolOutcome::computerOff,
            .text = QStringLiteral("Computer control is switched off in Settings."),
            .words = {u"blocked"_s}},
        {.name = "a click before any screenshot",
            .call = taskCall(QStringLiteral("computer"), at(QStringLiteral("left_click"), 10, 10)),
            .computerOn = true,
            .permissions = grantedBoth,
            .code = ToolOutcome::outOfBounds,
            .text = QStringLiteral("There is no screenshot yet, so coordinates mean nothing. Take a screenshot first."),
            .words = {u"refused"_s}},
        {.name = "a click just outside the screenshot",
            .call = taskCall(QStringLiteral("computer"), at(QStringLiteral("left_click"), 1280, 10)),
            .computerOn = true,
            .permissions = grantedBoth,
            .screen = 1280,
            .code = ToolOutcome::outOfBounds,
            .text = QStringLiteral("A coordinate is outside the 1280 by 800 screenshot."),
            .words = {u"refused"_s}},
        {.name = "a click in its last pixel",
            .call = taskCall(QStringLiteral("computer"), at(QStringLiteral("left_click"), 1279, 799)),
            .computerOn = true,
            .permissions = grantedBoth,
            .screen = 1280,
            .words = {u"auto"_s},
            .tier = 1,
            .screenAllowed = true},
        {.name = "typing needs no screenshot",
            .call = taskCall(QStringLiteral("computer"),
                {{QStringLiteral("action"), JSONValue(QStringLiteral("type"))},
                    {QStringLiteral("text"), JSONValue(QStringLiteral("hi"))}}),
            .computerOn = true,
            .permissions = grantedBoth,
            .words = {u"auto"_s}},
        {.name = "a bad computer action",
            .call = taskCall(
                QStringLiteral("computer"), {{QStringLiteral("action"), JSONValue(QStringLiteral("fly"))}}),
            .computerOn = true,
            .permissions = grantedBoth,
            .code = ToolOutcome::invalidArgs,
            .words = {u"refused"_s}},
        {.name = "pasting 4000 scalars",
            .call = taskCall(QStringLiteral("paste_text"), paste(QStringLiteral("😀").repeated(4000))),
            .computerOn = true,
            .permissions = grantedBoth,
            .words = {u"auto"_s}},
        {.name = "pasting 4001",
            .call = taskCall(QStringLiteral("paste_text"), paste(QString(4001, u'a'))),
            .computerOn = true,
            .permissions = grantedBoth,
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("text must be 1 to 4000 characters"),
            .words = {u"refused"_s}},
        {.name = "pasting nothing",
            .call = taskCall(QStringLiteral("paste_text"), paste(QString())),
            .computerOn = true,
            .permissions = grantedBoth,
            .code = ToolOutcome::invalidArgs,
            .words = {u"refused"_s}},
        {.name = "pasting a number",
            .call = taskCall(QStringLiteral("paste_text"), paste(JSONValue(5))),
            .computerOn = true,
            .permissions = grantedBoth,
            .code = ToolOutcome::invalidArgs,
            .words = {u"refused"_s}},
        {.name = "closing a blank name",
            .call = taskCall(QStringLiteral("close_app"), {{QStringLiteral("name"), JSONValue(QStringLiteral("  "))}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("name or bundle_id is required"),
            .words = {u"refused"_s}},
        {.name = "a numeric bundle id names an app; this computer cannot close it",
            .call = taskCall(QStringLiteral("close_app"),
                {{QStringLiteral("name"), JSONValue(QStringLiteral("  "))},
                    {QStringLiteral("bundle_id"), JSONValue(5)}}),
            .code = ToolOutcome::unsupported,
            .text = QStringLiteral("This computer cannot close apps."),
            .words = {u"refused"_s}},
        {.name = "closing an app the quitter refuses",
            .call = taskCall(QStringLiteral("close_app"), closeFirefox),
            .quit = quitBlocked,
            .code = ToolOutcome::blocked,
            .text = QStringLiteral("Not that one."),
            .words = {u"blocked"_s}},
        {.name = "closing the app that will really close",
            .call = taskCall(QStringLiteral("close_app"), closeFirefox),
            .permissions = accessibilityOnly,
            .quit = firefox,
            .answer = QStringLiteral("approve"),
            .words = {u"approve"_s},
            .tier = 2,
            .preview = QStringLiteral("close_app bundle_id=org.mozilla.firefox name=Firefox"),
            .risk = QStringLiteral("high"),
            .sentence = QStringLiteral("Nemi wants to quit Firefox."),
            .screenAllowed = true},
        {.name = "a no",
            .call = highList,
            .answer = QStringLiteral("deny"),
            .code = ToolOutcome::denied,
            .text = QStringLiteral("The user said no."),
            .words = {u"deny"_s},
            .tier = 2,
            .preview = QStringLiteral("list_dir path=~/Projects"),
            .risk = QStringLiteral("high")},
        {.name = "a time-out: nobody said no",
            .call = highList,
            .answer = QStringLiteral("timeout"),
            .code = ToolOutcome::timeout,
            .text = QStringLiteral("The approval card timed out before anyone answered it, so nothing was done."),
            .words = {u"deny"_s},
            .tier = 2,
            .preview = QStringLiteral("list_dir path=~/Projects"),
            .risk = QStringLiteral("high")},
        {.name = "a yes",
            .call = highList,
            .answer = QStringLiteral("approve"),
            .words = {u"approve"_s},
            .tier = 2,
            .preview = QStringLiteral("list_dir path=~/Projects"),
            .risk = QStringLiteral("high"),
            .screenAllowed = false},
        {.name = "an intent that tries to steer the headline",
            .call = withIntent,
            .answer = QStringLiteral("deny"),
            .code = ToolOutcome::denied,
            .words = {u"deny"_s},
            .preview = QStringLiteral("Your request: x open_url url=https://a.example\ntrash_file path=~/a.txt"),
            .risk = QStringLiteral("high"),
            .sentence = QStringLiteral("Nemi wants to move a file to the Trash.")},
        {.name = "emptying the Trash on its yes, where Accessibility allows",
            .call = taskCall(QStringLiteral("empty_trash"), {}),
            .permissions = accessibilityOnly,
            .answer = QStringLiteral("approve"),
            .words = {u"approve"_s},
            .preview = QStringLiteral("empty_trash"),
            .risk = QStringLiteral("high"),
            .screenAllowed = true},
        {.name = "emptying the Trash without Accessibility",
            .call = taskCall(QStringLiteral("empty_trash"), {}),
            .answer = QStringLiteral("approve"),
            .words = {u"approve"_s},
            .preview = QStringLiteral("empty_trash"),
            .risk = QStringLiteral("high"),
            .screenAllowed = false},
        {.name = "a batch whose every move the batch refuses",
            .call = taskCall(QStringLiteral("move_files"),
                moves(JSONArray{move(QStringLiteral("/etc/a"), QStringLiteral("~/b"))}), QStringLiteral("high")),
            .words = {u"auto"_s},
            .tier = 2},
        // A yes could not make these run: no card asks.
        {.name = "reading a file outside the home folder",
            .call = taskCall(QStringLiteral("read_file"), path(QStringLiteral("/etc/passwd"))),
            .code = ToolOutcome::blocked,
            .text = QStringLiteral("Files outside the home folder are off limits."),
            .words = {u"blocked"_s}},
        {.name = "reading a file above the home folder",
            .call = taskCall(QStringLiteral("read_file"), path(QStringLiteral("~/../../etc/passwd")), QStringLiteral("high")),
            .code = ToolOutcome::blocked,
            .text = QStringLiteral("Files outside the home folder are off limits."),
            .words = {u"blocked"_s}},
        {.name = "moving a file out of the home folder",
            .call = taskCall(QStringLiteral("move_file"), move(QStringLiteral("~/notes.txt"), QStringLiteral("/tmp/x"))),
            .code = ToolOutcome::blocked,
            .text = QStringLiteral("Files outside the home folder are off limits."),
            .words = {u"blocked"_s}},
        // Arguments of the wrong kind, or left out, are answered for what they are.
        {.name = "a path that is a number",
            .call = taskCall(QStringLiteral("read_file"), {{QStringLiteral("path"), JSONValue(42)}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("path must be a string"),
            .words = {u"refused"_s}},
        {.name = "no path to list",
            .call = taskCall(QStringLiteral("list_dir"), {}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("path is required"),
            .words = {u"refused"_s}},
        {.name = "a blank path",
            .call = taskCall(QStringLiteral("make_folder"), path(QStringLiteral("  "))),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("path is required"),
            .words = {u"refused"_s}},
        {.name = "a move from a list to an object",
            .call = taskCall(QStringLiteral("move_file"),
                {{QStringLiteral("from"), JSONValue(JSONArray{JSONValue(QStringLiteral("a"))})},
                    {QStringLiteral("to"), JSONValue(JSONObject{{QStringLiteral("x"), JSONValue(1)}})}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("from must be a string"),
            .words = {u"refused"_s}},
        {.name = "a copy to nowhere",
            .call = taskCall(QStringLiteral("copy_file"), {{QStringLiteral("from"), JSONValue(QStringLiteral("~/a"))},
                                                            {QStringLiteral("to"), JSONValue::Null{}}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("to is required"),
            .words = {u"refused"_s}},
        {.name = "a new name that is a number",
            .call = taskCall(QStringLiteral("rename_file"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/a"))}, {QStringLiteral("new_name"), JSONValue(7)}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("new_name must be a string"),
            .words = {u"refused"_s}},
        {.name = "a length that is no number",
            .call = taskCall(QStringLiteral("read_file"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/a"))},
                    {QStringLiteral("max_chars"), JSONValue(QStringLiteral("lots"))}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("max_chars must be a whole number"),
            .words = {u"refused"_s}},
        {.name = "a length as a number",
            .call = taskCall(QStringLiteral("read_file"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/a"))}, {QStringLiteral("max_chars"), JSONValue(500)}}),
            .words = {u"auto"_s}},
        {.name = "a folder to search that is an object",
            .call = taskCall(QStringLiteral("search_files"),
                {{QStringLiteral("query"), JSONValue(QStringLiteral("tax"))},
                    {QStringLiteral("folder"), JSONValue(JSONObject{})}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("folder must be a string"),
            .words = {u"refused"_s}},
        // A yes could never make these run either: they are answered for
        // what they are before any card asks, naming the argument.
        {.name = "a new name that climbs out of the folder",
            .call = taskCall(QStringLiteral("rename_file"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/Downloads/run.sh"))},
                    {QStringLiteral("new_name"), JSONValue(QStringLiteral("../.bashrc"))}},
                QStringLiteral("high")),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral(R"(new_name must be a name, not a path: it may not hold "/")"),
            .words = {u"refused"_s}},
        {.name = "a new name of two dots",
            .call = taskCall(QStringLiteral("rename_file"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/a.txt"))},
                    {QStringLiteral("new_name"), JSONValue(QStringLiteral(" .. "))}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral(R"(new_name must be a name, not "." or "..")"),
            .words = {u"refused"_s}},
        {.name = "a new name of one dot",
            .call = taskCall(QStringLiteral("rename_file"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/a.txt"))},
                    {QStringLiteral("new_name"), JSONValue(QStringLiteral("."))}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral(R"(new_name must be a name, not "." or "..")"),
            .words = {u"refused"_s}},
        {.name = "a new name with a NUL",
            .call = taskCall(QStringLiteral("rename_file"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/a.txt"))},
                    {QStringLiteral("new_name"), JSONValue(u"b\0.txt"_s)}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("new_name may not hold a NUL character"),
            .words = {u"refused"_s}},
        {.name = "a new name past the longest file name",
            .call = taskCall(QStringLiteral("rename_file"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/a.txt"))},
                    {QStringLiteral("new_name"), JSONValue(QString(128, QChar(0xE9)))}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("new_name is too long: a file name may have at most 255 bytes"),
            .words = {u"refused"_s}},
        {.name = "a path inside the home folder with a NUL",
            .call = taskCall(QStringLiteral("read_file"), path(u"~/notes\0.txt"_s)),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("path may not hold a NUL character"),
            .words = {u"refused"_s}},
        {.name = "a move to a place with a NUL",
            .call = taskCall(QStringLiteral("move_file"), move(QStringLiteral("~/a.txt"), u"~/b\0/"_s)),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("to may not hold a NUL character"),
            .words = {u"refused"_s}},
        {.name = "a path of the longest length",
            .call = taskCall(QStringLiteral("list_dir"), path(longestPath)),
            .words = {u"auto"_s}},
        {.name = "a path a byte longer",
            .call = taskCall(QStringLiteral("read_file"), path(longestPath + u'a')),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("path is too long: a path may have at most 4095 bytes"),
            .words = {u"refused"_s}},
        {.name = "a folder to search with a name past the longest",
            .call = taskCall(QStringLiteral("search_files"),
                {{QStringLiteral("query"), JSONValue(QStringLiteral("tax"))},
                    {QStringLiteral("folder"), JSONValue(QStringLiteral("~/") + QString(256, u'a'))}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("folder has a name too long: a file name may have at most 255 bytes"),
            .words = {u"refused"_s}},
        {.name = "a name of the longest length",
            .call = taskCall(QStringLiteral("rename_file"),
                {{QStringLiteral("path"), JSONValue(QStringLiteral("~/a.txt"))},
                    {QStringLiteral("new_name"), JSONValue(QString(255, u'b'))}}),
            .words = {u"auto"_s}},
        // Nor is the person asked to let Nemi use the computer for a step
        // that cannot be read.
        {.name = "a computer step that cannot be read, computer use off",
            .call = taskCall(QStringLiteral("computer"), {{QStringLiteral("action"), JSONValue(QStringLiteral("Left_click"))}}),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("unknown action Left_click"),
            .words = {u"refused"_s}},
        {.name = "a click far off any screen",
            .call = taskCall(QStringLiteral("computer"), at(QStringLiteral("left_click"), 99999, 5)),
            .computerOn = true,
            .permissions = grantedBoth,
            .screen = 1280,
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("coordinate is out of range: x and y run from 0 to 65535"),
            .words = {u"refused"_s}},
        // Arguments past what any tool takes are not read at all.
        {.name = "the most argument values",
            .call = taskCall(QStringLiteral("list_dir"), listWith(ToolArguments::maxValues - 1, false)),
            .words = {u"auto"_s}},
        {.name = "one argument value more, in a list",
            .call = taskCall(QStringLiteral("list_dir"), listWith(ToolArguments::maxValues, true)),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("the arguments hold more than 4096 values, which no tool takes"),
            .words = {u"refused"_s}},
        {.name = "a batch of no moves",
            .call = taskCall(QStringLiteral("move_files"), moves(JSONValue(QStringLiteral("x")))),
            .code = ToolOutcome::invalidArgs,
            .text = QStringLiteral("moves must be a list of 1 to 60 moves, each with a from and a to path"),
            .words = {u"refused"_s}},
    };

    tool.setAnswers([](const ToolInvocation&) { return ToolReply::ok(QStringLiteral("done")); });
    int index = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        FakeComputer desk;
        desk.computerEnabled = each.computerOn;
        desk.permissions = each.permissions;
        RecordingTransport link;
        ScriptedApproval cards;
        DeviceToolHost judge{partsOn(desk, link, cards)};
        judge.execute = each.router ? tool.execute() : nullptr;
        judge.supports = [&each](const QString&) { return each.supported; };
        judge.isLocalTask = [](const std::optional<QString>& task) { return task.has_value(); };
        if (each.quit) {
            judge.appToQuit = [&each](const ToolCall&) { return *each.quit; };
        }
        if (each.screen) {
            showScreen(judge, *each.screen, 800);
        }
        if (each.cancelled) {
            judge.markCancelled(QStringLiteral("T"));
        }
        ToolCall made = each.call;
        made.id = QString::number(++index);
        const std::size_t runsBefore = tool.runs();
        judge.handle(made);
        const auto answers = [&] {
            std::vector<ToolResult> found = link.sentOf<ToolResult>();
            std::erase_if(found, [&](const ToolResult& sent) { return sent.id != made.id; });
            return found;
        };

        if (each.preview.isEmpty()) {
            EXPECT_TRUE(cards.cards.empty());
        } else {
            ASSERT_EQ(cards.cards.size(), 1u);
            const ScriptedApproval::Card& card = cards.cards[0];
            EXPECT_EQ(card.preview, each.preview);
            EXPECT_EQ(card.risk, each.risk);
            EXPECT_EQ(card.computer, each.computerCard);
            EXPECT_EQ(card.timeoutSeconds, 60);
            if (!each.sentence.isEmpty()) {
                EXPECT_EQ(ApprovalSummary::sentence(card.preview), each.sentence);
            }
            ASSERT_EQ(link.sentOf<ToolProgress>().size(), 1u);
            EXPECT_EQ(link.sentOf<ToolProgress>()[0],
                ToolProgress(made.id, ToolProgressState::awaitingApproval, 90));
            EXPECT_TRUE(answers().empty()) << "nothing answered before the card";
            cards.answer(each.answer);
        }
        ASSERT_TRUE(spinUntil([&] { return !answers().empty(); }));
        ASSERT_EQ(answers().size(), 1u);
        const ToolResult result = answers().at(0);
        EXPECT_EQ(result.code, each.code) << result.output.toStdString();
        if (!each.text.isEmpty()) {
            EXPECT_EQ(result.output, each.text);
        }
        if (each.preview.isEmpty()) {
            EXPECT_TRUE(link.sentOf<ToolProgress>().empty());
        }

        QStringList words;
        for (const ActionLogEntry& row : rowsOf(made.id)) {
            words.prepend(row.decision);
        }
        EXPECT_EQ(words, each.words);
        EXPECT_EQ(rowsOf(made.id).at(0).outcome, rawValue(each.code));
        if (each.tier) {
            EXPECT_EQ(rowsOf(made.id).at(0).tier, each.tier);
        }
        if (each.screenAllowed) {
            ASSERT_EQ(tool.runs(), runsBefore + 1);
            EXPECT_EQ(tool.run(runsBefore).invocation.screenAllowed, *each.screenAllowed);
        } else if (each.code != ToolOutcome::ok) {
            EXPECT_EQ(tool.runs(), runsBefore) << "refused calls never run";
        }
        if (each.quit == firefox) {
            const JSONObject& args = tool.run(runsBefore).invocation.call.args;
            EXPECT_EQ(*find(args, QStringLiteral("name"))->string(), QStringLiteral("Firefox"));
            EXPECT_EQ(*find(args, QStringLiteral("bundle_id"))->string(), QStringLiteral("org.mozilla.firefox"));
            EXPECT_EQ(rowsOf(made.id).at(0).argsSummary, QStringLiteral("name=firefox")) << "the log keeps what was asked";
        }
    }
}

} // namespace
} // namespace nemi::test
