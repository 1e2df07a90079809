// The words of computer use's approval cards, of the HUD while a step runs,
// and of the sentence that tells the model what a step did.

#include "core/computer/ActionDescriber.h"
#include "core/computer/CardCopy.h"
#include "core/computer/ComputerCard.h"

#include "support/protocol/JsonText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace Qt::StringLiterals;

GuardedAction computerStep(decltype(ComputerAction::value) value)
{
    return GuardedAction{GuardedAction::Computer{ComputerAction{std::move(value)}}};
}

GuardDecision asking(GuardScope scope, GuardReason reason, std::optional<QString> subject = std::nullopt,
    std::optional<CommitClass> commitClass = std::nullopt)
{
    return GuardDecision{GuardVerdict::ask, RiskTier::t2, std::move(scope), reason, commitClass, std::move(subject)};
}

const GuardedAction leftClick = computerStep(ComputerAction::Click{ClickKind::left, PixelPoint{10, 20}, {}});
const GuardedAction openLocal = GuardedAction{GuardedAction::OpenURL{QStringLiteral("http://127.0.0.1:8000/a")}};

// The composition with the device-tool policy's sentence about the same step.
ComputerCard::Composition withPolicy(ComputerCard::Composition in)
{
    in.policyReason = QStringLiteral("That link hides where it goes.");
    return in;
}

TEST(CardCopy, KeepsTheRequestTrimmedAndShortAndNamesCommitClassesInWords)
{
    EXPECT_EQ(CardCopy::request(std::nullopt), std::nullopt);
    EXPECT_EQ(CardCopy::request(QStringLiteral(" \n\t \r\n")), std::nullopt);
    EXPECT_EQ(CardCopy::request(QStringLiteral("  Book a table\n")), QStringLiteral("Book a table"));
    // 600 characters, each of two UTF-16 units: the first 500 whole scalars.
    const QString face = QStringLiteral("\U0001F600");
    EXPECT_EQ(CardCopy::request(face.repeated(600)), face.repeated(500));

    EXPECT_EQ(CardCopy::words(CommitClass::signIn), QStringLiteral("sign in"));
    EXPECT_EQ(CardCopy::words(CommitClass::shutDown), QStringLiteral("shut down"));
    EXPECT_EQ(CardCopy::words(CommitClass::delete_), QStringLiteral("delete"));
    EXPECT_EQ(CardCopy::words(CommitClass::send), QStringLiteral("send"));
}

TEST(CardCopy, SaysWhyAStepNeedsItsOwnYes)
{
    const struct {
        GuardReason reason;
        std::optional<CommitClass> commitClass;
        QString sentence;
    } cases[] = {
        {GuardReason::commitVerb, CommitClass::signIn, QStringLiteral("This looks like it will sign in.")},
        {GuardReason::commitVerb, std::nullopt, QStringLiteral("This looks like it commits something.")},
        {GuardReason::firstUnlabelledClick, std::nullopt, QStringLiteral("Nemi cannot read what this control says.")},
        {GuardReason::messageSend, std::nullopt, QStringLiteral("Return would send a message.")},
        {GuardReason::dragToTrash, std::nullopt, QStringLiteral("This drops something in the Trash.")},
        {GuardReason::serverRaised, std::nullopt, QStringLiteral("The assistant asked for a second look.")},
        {GuardReason::secretOnScreen, std::nullopt, QStringLiteral("This asks every time.")},
        {GuardReason::noLease, std::nullopt, QStringLiteral("This asks every time.")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CardCopy::reason(asking(GuardScope::once(), c.reason, std::nullopt, c.commitClass)), c.sentence)
            << rawValue(c.reason).toStdString();
    }
}

TEST(ActionDescriber, PhrasesEveryStepAndTitlesItForTheHUD)
{
    const QString send = u"Send"_s;
    const QString mail = u"Mail"_s;
    const struct {
        QString what;
        GuardedAction action;
        std::optional<QString> subject;
        QString phrase;
        QString title; // with the app Mail in front
    } cases[] = {
        {u"screenshot"_s, computerStep(ComputerAction::Screenshot{}), send, u"look at the screen"_s, u"Watching the screen"_s},
        {u"zoom"_s, computerStep(ComputerAction::Zoom{}), std::nullopt, u"look closer at part of the screen"_s,
            u"Watching the screen"_s},
        {u"move"_s, computerStep(ComputerAction::MouseMove{}), send, u"move the pointer"_s, u"Moving the pointer in Mail"_s},
        {u"click"_s, leftClick, std::nullopt, u"click"_s, u"Clicking in Mail"_s},
        {u"double-click"_s, computerStep(ComputerAction::Click{ClickKind::double_, std::nullopt, {}}), send,
            u"double-click \u201CSend\u201D"_s, u"Double-clicking in Mail"_s},
        {u"right-click"_s, computerStep(ComputerAction::Click{ClickKind::right, std::nullopt, {}}), std::nullopt,
            u"right-click"_s, u"Right-clicking in Mail"_s},
        {u"drag"_s, computerStep(ComputerAction::Drag{}), std::nullopt, u"drag something"_s, u"Dragging in Mail"_s},
        {u"drag onto"_s, computerStep(ComputerAction::Drag{}), u"Trash"_s,
            u"drag something onto \u201CTrash\u201D"_s, u"Dragging in Mail"_s},
        {u"scroll"_s, computerStep(ComputerAction::Scroll{ScrollDirection::left, 3, std::nullopt, {}}), std::nullopt,
            u"scroll left"_s, u"Scrolling in Mail"_s},
        {u"type one"_s, computerStep(ComputerAction::Type{u"e\u0301"_s}), std::nullopt, u"type 1 character"_s,
            u"Typing in Mail"_s},
        {u"type none"_s, computerStep(ComputerAction::Type{QString()}), std::nullopt, u"type 0 characters"_s, u"Typing in Mail"_s},
        {u"key"_s, computerStep(ComputerAction::Key{u"ctrl+shift+t"_s, 1}), send, u"press shift+ctrl+t"_s,
            u"Pressing keys in Mail"_s},
        {u"bad key"_s, computerStep(ComputerAction::Key{u"ctrl+nosuchkey"_s, 1}), std::nullopt, u"press a key"_s,
            u"Pressing keys in Mail"_s},
        {u"hold"_s, computerStep(ComputerAction::HoldKey{u"shift"_s, 1}), std::nullopt, u"hold shift"_s,
            u"Pressing keys in Mail"_s},
        {u"wait 0.5"_s, computerStep(ComputerAction::Wait{0.5}), std::nullopt, u"wait 1 second"_s, u"Waiting"_s},
        {u"wait 1"_s, computerStep(ComputerAction::Wait{1.0}), std::nullopt, u"wait 1 second"_s, u"Waiting"_s},
        {u"wait 1.5"_s, computerStep(ComputerAction::Wait{1.5}), std::nullopt, u"wait 2 seconds"_s, u"Waiting"_s},
        {u"cursor"_s, computerStep(ComputerAction::CursorPosition{}), std::nullopt, u"check where the pointer is"_s,
            u"Watching the screen"_s},
        {u"down"_s, computerStep(ComputerAction::MouseDown{}), std::nullopt, u"hold the mouse button down"_s,
            u"Using the mouse in Mail"_s},
        {u"up"_s, computerStep(ComputerAction::MouseUp{}), std::nullopt, u"let go of the mouse button"_s,
            u"Using the mouse in Mail"_s},
        {u"paste"_s, GuardedAction{GuardedAction::PasteText{u"hello"_s}}, std::nullopt,
            u"paste 5 characters"_s, u"Pasting in Mail"_s},
        {u"link"_s, GuardedAction{GuardedAction::OpenURL{u"https://Example.com/a"_s}}, std::nullopt,
            u"open example.com"_s, u"Opening example.com"_s},
        {u"bad link"_s, GuardedAction{GuardedAction::OpenURL{u"::"_s}}, std::nullopt, u"open a link"_s,
            u"Opening a link"_s},
        {u"app"_s, GuardedAction{GuardedAction::OpenApp{u"x"_s.repeated(60), std::nullopt}}, std::nullopt,
            u"open "_s + u"x"_s.repeated(40), u"Opening "_s + u"x"_s.repeated(40)},
        {u"app by id"_s, GuardedAction{GuardedAction::OpenApp{std::nullopt, u"org.gnome.Calculator"_s}},
            std::nullopt, u"open org.gnome.Calculator"_s, u"Opening org.gnome.Calculator"_s},
        {u"no app"_s, GuardedAction{GuardedAction::OpenApp{}}, std::nullopt, u"open an app"_s, u"Opening an app"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActionDescriber::phrase(c.action, c.subject), c.phrase) << c.what.toStdString();
        EXPECT_EQ(ActionDescriber::hudTitle(c.action, mail), c.title) << c.what.toStdString();
    }
    EXPECT_EQ(ActionDescriber::hudTitle(leftClick, std::nullopt), u"Clicking"_s);
}

GuardedAction parsedStep(const char* tool, const char* args)
{
    return *GuardedAction::parse(QString::fromUtf8(tool), test::object(args));
}

TEST(ComputerSentenceTest, SaysWhatWasDoneAtTheModelsPixelsAndHowTheScreenTookIt)
{
    const std::vector<PixelPoint> at{{10, 20}};
    const struct {
        const char* tool;
        const char* args;
        std::vector<PixelPoint> points;
        const char* sentence;
    } cases[] = {
        {"paste_text", R"({"text":"héllo 🐈"})", {}, "Pasted 7 characters"},
        {"computer", R"({"action":"type","text":"a"})", {}, "Typed 1 character"},
        {"computer", R"({"action":"type","text":"e\u0301e"})", {}, "Typed 2 characters"},
        {"computer", R"({"action":"mouse_move","coordinate":[10,20]})", at, "Moved the pointer to (10, 20)"},
        {"computer", R"({"action":"left_click"})", {}, "Clicked at the pointer"},
        {"computer", R"({"action":"left_click","coordinate":[10,20]})", at, "Clicked at (10, 20)"},
        {"computer", R"({"action":"right_click","coordinate":[10,20]})", at, "Right-clicked at (10, 20)"},
        {"computer", R"({"action":"middle_click"})", {}, "Middle-clicked at the pointer"},
        {"computer", R"({"action":"double_click","coordinate":[10,20]})", at, "Double-clicked at (10, 20)"},
        {"computer", R"({"action":"triple_click"})", {}, "Triple-clicked at the pointer"},
        // The model's own pixels, not the clamped ones handed in.
        {"computer", R"({"action":"left_click_drag","start_coordinate":[1,2],"coordinate":[3000,4]})",
            {{1, 2}, {1279, 4}}, "Dragged from (1, 2) to (3000, 4)"},
        {"computer", R"({"action":"scroll","scroll_direction":"left","scroll_amount":3})", {}, "Scrolled left 3"},
        {"computer", R"({"action":"key","text":"Control+s"})", {}, "Pressed ctrl+s"},
        {"computer", R"({"action":"key","text":"Return","repeat":2})", {}, "Pressed Return 2 times"},
        {"computer", R"({"action":"hold_key","text":"shift","duration":1})", {}, "Held shift"},
        {"computer", R"({"action":"wait","duration":1.5})", {}, "Waited 1.5 seconds"},
        {"computer", R"({"action":"wait","duration":2})", {}, "Waited 2.0 seconds"},
        {"computer", R"({"action":"wait","duration":0.25})", {}, "Waited 0.25 seconds"},
        {"computer", R"({"action":"left_mouse_down"})", {}, "Holding the left mouse button down"},
        {"computer", R"({"action":"left_mouse_up"})", {}, "Let go of the left mouse button"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActionDescriber::done(parsedStep(c.tool, c.args), c.points, std::nullopt),
            QString::fromUtf8(c.sentence) + u'.')
            << c.args;
    }

    const GuardedAction click = parsedStep("computer", R"({"action":"left_click"})");
    const struct {
        std::optional<SettleStatus> status;
        const char* suffix;
    } suffixes[] = {
        {SettleStatus::settled(true), ". The screen changed."},
        {SettleStatus::settled(false), ". The screen did not change."},
        {SettleStatus::timedOut(true), ". The screen changed and was still moving when this was taken."},
        {SettleStatus::timedOut(false), ". The screen did not change."},
        {SettleStatus::waiting(), "."},
        {std::nullopt, "."},
    };
    for (const auto& c : suffixes) {
        EXPECT_EQ(ActionDescriber::done(click, {}, c.status),
            QStringLiteral("Clicked at the pointer") + QString::fromUtf8(c.suffix))
            << c.suffix;
    }
}

TEST(ComputerCard, ComposesLeaseExtendAndCommitCards)
{
    const QString mail = u"Mail"_s;
    const struct {
        QString what;
        ComputerCard::Composition in;
        ComputerCard::Kind kind;
        QString title;
        QString detail;
        std::optional<QString> reason;
        QString approve;
    } cases[] = {
        {u"lease in an app"_s, {asking(GuardScope::lease(), GuardReason::noLease), leftClick, mail},
            ComputerCard::Kind::lease, u"Nemi wants to use Mail"_s,
            u"It will look at the screen and use the mouse and keyboard while this task runs. You can stop it at any "_s
            u"time with the Stop button or Ctrl+Alt+Super+period."_s,
            std::nullopt, u"Allow"_s},
        {u"lease, our window in front"_s, {asking(GuardScope::lease(), GuardReason::noLease), leftClick},
            ComputerCard::Kind::lease, u"Nemi wants to use this computer"_s,
            u"It will look at the screen and use the mouse and keyboard while this task runs. You can stop it at any "_s
            u"time with the Stop button or Ctrl+Alt+Super+period."_s,
            std::nullopt, u"Allow"_s},
        {u"an installed app"_s,
            {asking(GuardScope::app(u"org.gnome.calculator"_s), GuardReason::newApp,
                 u"org.gnome.Calculator"_s),
                leftClick, mail, u"Calculator"_s},
            ComputerCard::Kind::extend, u"Nemi wants to use Calculator too"_s, u"This is an app the task has not used yet."_s,
            std::nullopt, u"Allow"_s},
        {u"an unknown app"_s, {asking(GuardScope::app(u"pid:42"_s), GuardReason::newApp), leftClick, mail},
            ComputerCard::Kind::extend, u"Nemi wants to use another app too"_s,
            u"This is an app the task has not used yet."_s, std::nullopt, u"Allow"_s},
        {u"a site"_s,
            {asking(GuardScope::host(u"example.com"_s), GuardReason::newHost,
                u"example.com"_s),
                leftClick, mail},
            ComputerCard::Kind::extend, u"Nemi wants to go to example.com"_s, u"This is a site the task has not used yet."_s,
            std::nullopt, u"Allow"_s},
        {u"a site unnamed"_s, {asking(GuardScope::host(QString()), GuardReason::taintedNewHost), leftClick},
            ComputerCard::Kind::extend, u"Nemi wants to go to another site"_s,
            u"Allow it for the rest of this task, or say no and it stops here."_s, std::nullopt, u"Allow"_s},
        {u"an unreadable control"_s,
            {asking(GuardScope::firstClick(u"mail"_s), GuardReason::firstUnlabelledClick), leftClick, mail},
            ComputerCard::Kind::extend, u"Nemi wants to click something it cannot read"_s,
            u"The control has no readable label in Mail, so Nemi cannot tell what it does."_s, std::nullopt, u"Allow"_s},
        {u"a commit"_s,
            {asking(GuardScope::once(), GuardReason::commitVerb, u"Send"_s, CommitClass::send),
                computerStep(ComputerAction::Click{ClickKind::double_, std::nullopt, {}}), mail},
            ComputerCard::Kind::commit, u"Nemi wants to double-click \u201CSend\u201D"_s, u"In Mail."_s,
            u"This looks like it will send."_s, u"Approve"_s},
        // One yes for the guard's question and the policy's: the card says both.
        {u"a commit the policy asked about too"_s,
            withPolicy({asking(GuardScope::once(), GuardReason::suspiciousURL, u"127.0.0.1"_s), openLocal, mail}),
            ComputerCard::Kind::commit, u"Nemi wants to open 127.0.0.1"_s, u"In Mail."_s,
            u"This link looks unusual. That link hides where it goes."_s, u"Approve"_s},
        {u"a site the policy asked about too"_s,
            withPolicy({asking(GuardScope::host(u"127.0.0.1"_s), GuardReason::newHost, u"127.0.0.1"_s), openLocal, mail}),
            ComputerCard::Kind::extend, u"Nemi wants to go to 127.0.0.1"_s, u"This is a site the task has not used yet."_s,
            u"That link hides where it goes."_s, u"Allow"_s},
        {u"a step only the policy asked about"_s,
            withPolicy({asking(GuardScope::once(), GuardReason::serverRaised, u"127.0.0.1"_s), openLocal, mail}),
            ComputerCard::Kind::commit, u"Nemi wants to open 127.0.0.1"_s, u"In Mail."_s,
            u"That link hides where it goes."_s, u"Approve"_s},
        {u"a commit without an app"_s,
            {asking(GuardScope::none(), GuardReason::secretOnScreen), computerStep(ComputerAction::Wait{1.5})},
            ComputerCard::Kind::commit, u"Nemi wants to wait 2 seconds"_s, u""_s, u"This asks every time."_s,
            u"Approve"_s},
    };
    for (const auto& c : cases) {
        const ComputerCard card = ComputerCard::compose(c.in);
        EXPECT_EQ(card.kind, c.kind) << c.what.toStdString();
        EXPECT_EQ(card.title, c.title) << c.what.toStdString();
        EXPECT_EQ(card.detail, c.detail) << c.what.toStdString();
        EXPECT_EQ(card.reason, c.reason) << c.what.toStdString();
        EXPECT_EQ(card.approveLabel, c.approve) << c.what.toStdString();
        EXPECT_EQ(card.denyLabel, u"Deny"_s) << c.what.toStdString();
        EXPECT_EQ(card.disclosure.has_value(), c.kind == ComputerCard::Kind::lease) << c.what.toStdString();
        EXPECT_TRUE(card.requiresClick) << c.what.toStdString();
    }
}

TEST(ComputerCard, CarriesTheRequestAndTheTimeout)
{
    ComputerCard::Composition in{asking(GuardScope::lease(), GuardReason::noLease), leftClick};
    in.intent = QStringLiteral("  Send the report to Ana\n");
    in.timeout = 12;
    const ComputerCard card = ComputerCard::compose(in);
    EXPECT_EQ(card.request, QStringLiteral("Send the report to Ana"));
    EXPECT_EQ(card.timeout, 12);
    EXPECT_EQ(card.disclosure, QStringLiteral("Screenshots of this task are sent to an AI provider."));
    in.intent = QStringLiteral("   ");
    EXPECT_EQ(ComputerCard::compose(in).request, std::nullopt);
}

} // namespace
} // namespace nemi
