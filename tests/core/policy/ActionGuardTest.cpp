#include "GuardTestSupport.h"

#include "core/policy/GuardEvaluation.h"

namespace nemi {
namespace {

using namespace test;

const AppContext firefox = app("org.mozilla.firefox", "example.org");
const AppContext slack = app("com.tinyspeck.slackmacgap");
const AppContext editor = app("org.gnome.TextEditor");
const AppContext files = app("com.apple.finder");

ElementProbe secureField()
{
    ElementProbe field = element("AXTextField", "Password");
    field.subrole = QStringLiteral("AXSecureTextField");
    return field;
}

QString repeatedText(const QString& piece, int count)
{
    return piece.repeated(count);
}

TEST(ActionGuardTest, DecisionOrderPutsTheLeaseBeforeObservationsAndTheServiceTierOnlyRaises)
{
    const GuardInputBuilder withLease = std::move(GuardInputBuilder::screenshot().lease(QStringList{}));
    const GuardInputBuilder link = std::move(
        GuardInputBuilder::click().front(editor).at(point(editor, element("AXLink", "Docs"))).covered());
    expectDecisions({
        {"screenshot without a lease", GuardInputBuilder::screenshot(),
            asked(GuardReason::noLease, nullptr, std::nullopt, GuardScope::lease(), RiskTier::t1)},
        {"screenshot with a lease", withLease, allowed(GuardReason::observation, RiskTier::t0)},
        {"service t1", GuardInputBuilder(withLease).tier(RiskTier::t1),
            allowed(GuardReason::observation, RiskTier::t1)},
        {"service t2", GuardInputBuilder(withLease).tier(RiskTier::t2), asked(GuardReason::serverRaised)},
        {"service t3", GuardInputBuilder(withLease).tier(RiskTier::t3), blocked(GuardReason::serverRaised)},
        {"an ended lease asks again", GuardInputBuilder(withLease).withLease([](TaskLease& lease) { lease.end(); }),
            asked(GuardReason::noLease, nullptr, std::nullopt, GuardScope::lease(), RiskTier::t1)},
        {"navigation with service t0", GuardInputBuilder(link).tier(RiskTier::t0), allowed()},
        {"navigation with service t1", GuardInputBuilder(link).tier(RiskTier::t1), allowed()},
        {"a new app at service t2 keeps its scope",
            GuardInputBuilder::click()
                .front(editor)
                .at(point(editor, element("AXLink", "Docs")))
                .lease(QStringList{})
                .tier(RiskTier::t2),
            asked(GuardReason::newApp, "org.gnome.TextEditor", std::nullopt,
                GuardScope::app(QStringLiteral("org.gnome.texteditor")))},
        {"a new app at service t3",
            GuardInputBuilder::click()
                .front(editor)
                .at(point(editor, element("AXLink", "Docs")))
                .lease(QStringList{})
                .tier(RiskTier::t3),
            blocked(GuardReason::serverRaised)},
        {"a block stays under t0",
            GuardInputBuilder::type(QStringLiteral("abc")).front(editor).focus(secureField()).tier(RiskTier::t0),
            blocked(GuardReason::secureField, nullptr, ToolOutcome::secureField)},
    });

    // Raising keeps an allow's subject when it becomes a question.
    GuardDecision allow = allowed();
    allow.subject = QStringLiteral("Docs");
    EXPECT_EQ(ActionGuard::raise(allow, RiskTier::t2), asked(GuardReason::serverRaised, "Docs"));
    EXPECT_EQ(ActionGuard::raise(allow, std::nullopt), allow);
}

// The desktop names each window's owner: our name in another app's window
// is that app's page or text, never our own window; the words count only
// where no owner could be read.
TEST(ActionGuardTest, OurNameIsOurOwnWindowOnlyWhereNoOtherAppOwnsIt)
{
    AppContext ownApp = app(nullptr);
    ownApp.pid = 4242;
    const AppContext docs = app("org.mozilla.firefox", "docs.example.org");
    expectDecisions({
        {"a link under a page heading \"Nemi docs\"",
            GuardInputBuilder::click()
                .front(docs)
                .at(point(docs, element("AXLink", "Getting started"), "Getting started", "Nemi docs\nGetting started"))
                .covered(),
            allowed()},
        {"a page headed \"Nemi test page\" read only by its text",
            GuardInputBuilder::click().front(docs).at(point(docs, std::nullopt, "Nemi test page")).covered(),
            allowed()},
        {"a field holding \"nemi\"",
            GuardInputBuilder::click()
                .front(editor)
                .at(point(editor, element("AXTextField", "nemi"), "hello from nemi"))
                .covered(),
            allowed()},
        {"moving over our name in another app",
            GuardInputBuilder::move().front(editor).at(point(editor, std::nullopt, "Ask Nemi")).covered(), allowed()},
        {"Nemi's approval card",
            GuardInputBuilder::click().front(docs).at(point(ownApp, element("AXButton", "Approve"), "Approve")),
            blocked(GuardReason::ownUI)},
        {"Nemi's name on a window nobody owns",
            GuardInputBuilder::click().front(docs).at(point(std::nullopt, element("AXButton", "Ask Nemi"))),
            blocked(GuardReason::ownUI)},
    });
}

TEST(ActionGuardTest, BlockingRulesRefuseWhatNoApprovalMayLetThrough)
{
    ElementProbe ownWindow = element("AXButton", "Open");
    AppContext ownApp = editor;
    ownApp.pid = 4242;
    ElementProbe search = element("AXTextField", "Search");
    ElementProbe console = element("AXTextField", "JavaScript console");
    ElementProbe clean = element("AXTextField", "Name");
    ElementProbe textArea = element("AXTextArea", "Message");
    TaskLease tail(QStringLiteral("task"), {QStringLiteral("org.gnome.texteditor")}, {}, std::nullopt);
    tail.noteTyped(QStringLiteral("ghp_0123456789abcdefghijABCDEFGHIJ01234"));
    ClipboardFacts concealed = ClipboardFacts::of(QStringLiteral("hunter"), true);

    expectDecisions({
        {"an unparsable chord comes before all else", GuardInputBuilder::key(QStringLiteral("ctrl+nonsense")),
            blocked(GuardReason::invalidKey, nullptr, ToolOutcome::invalidArgs)},
        {"an unparsable held chord", GuardInputBuilder::holdKey(QStringLiteral("shift+")),
            blocked(GuardReason::invalidKey, nullptr, ToolOutcome::invalidArgs)},
        {"a link that does not parse", GuardInputBuilder::openURL(QStringLiteral("not a link")),
            blocked(GuardReason::blockedScheme, nullptr, ToolOutcome::invalidArgs)},
        {"https without a host", GuardInputBuilder::openURL(QStringLiteral("https:")),
            blocked(GuardReason::blockedScheme, nullptr, ToolOutcome::invalidArgs)},
        {"a file-transfer link", GuardInputBuilder::openURL(QStringLiteral("ftp://example.org/a")),
            blocked(GuardReason::blockedScheme)},
        {"a script link", GuardInputBuilder::openURL(QStringLiteral("javascript:alert(1)")),
            blocked(GuardReason::blockedScheme)},
        {"our own app resolved from another id",
            GuardInputBuilder::openApp(nullptr, "org.gnome.TextEditor").resolved("com.nemi.store"),
            blocked(GuardReason::ownUI)},
        {"our own app by name", GuardInputBuilder::openApp("Nemi", nullptr), blocked(GuardReason::ownUI)},
        {"a terminal by name", GuardInputBuilder::openApp("Terminal", nullptr),
            blocked(GuardReason::terminal, "Terminal")},
        {"a terminal by name, with an unknown id", GuardInputBuilder::openApp("Terminal", "org.example.Unknown"),
            blocked(GuardReason::terminal, "org.example.Unknown")},
        {"a click whose point has no owner and no front app",
            GuardInputBuilder::click().at(point(std::nullopt, element("AXButton", "OK"))),
            blocked(GuardReason::frontmostUnknown, nullptr, ToolOutcome::focusLost)},
        {"a click whose point has an owner needs no front app",
            GuardInputBuilder::click().at(point(editor, element("AXLink", "Docs"))),
            asked(GuardReason::noLease, nullptr, std::nullopt, GuardScope::lease(), RiskTier::t1)},
        {"typing without a front app", GuardInputBuilder::type(QStringLiteral("hi")),
            blocked(GuardReason::frontmostUnknown, nullptr, ToolOutcome::focusLost)},
        {"a window of our own process", GuardInputBuilder::click().front(editor).at(point(ownApp, ownWindow)),
            blocked(GuardReason::ownUI)},
        {"a window of our own app", GuardInputBuilder::click().front(app("com.nemi.store")),
            blocked(GuardReason::ownUI)},
        {"typing into a password manager's field",
            GuardInputBuilder::type(QStringLiteral("hi")).front(editor).focusOwner(app("com.1password.1password")),
            blocked(GuardReason::passwordManager)},
        {"a click in a terminal", GuardInputBuilder::click().front(app("com.apple.Terminal")),
            blocked(GuardReason::terminal)},
        {"our name where the window's owner cannot be read",
            GuardInputBuilder::click().front(editor).at(point(std::nullopt, element("AXButton", "Nemi settings"))),
            blocked(GuardReason::ownUI)},
        {"moving over our name where the window's owner cannot be read",
            GuardInputBuilder::move().front(editor).at(point(std::nullopt, std::nullopt, "Ask Nemi")),
            blocked(GuardReason::ownUI)},
        {"a click on a secure field", GuardInputBuilder::click().front(editor).at(point(editor, secureField())),
            blocked(GuardReason::secureField, "Password")},
        {"typing into a secure field",
            GuardInputBuilder::type(QStringLiteral("abc")).front(editor).focus(secureField()),
            blocked(GuardReason::secureField, nullptr, ToolOutcome::secureField)},
        {"Tab in a secure field",
            GuardInputBuilder::key(QStringLiteral("Tab")).front(editor).focus(secureField()).covered(), allowed()},
        {"secure input explained by a labelled field",
            GuardInputBuilder::type(QStringLiteral("abc")).front(editor).focus(clean).secureInput().covered(),
            allowed()},
        {"secure input with the focus on a button",
            GuardInputBuilder::type(QStringLiteral("abc")).front(editor).focus(element("AXButton", "OK")).secureInput(),
            blocked(GuardReason::secureField, nullptr, ToolOutcome::secureField)},
        {"secure input with an unlabelled field",
            GuardInputBuilder::type(QStringLiteral("abc")).front(editor).focus(element("AXTextField")).secureInput(),
            blocked(GuardReason::secureField, nullptr, ToolOutcome::secureField)},
        {"a click on a password field",
            GuardInputBuilder::click().front(editor).at(point(editor, element("AXTextField", "Password"))),
            blocked(GuardReason::credentialField, "Password")},
        {"typing into a card field",
            GuardInputBuilder::type(QStringLiteral("4")).front(editor).focus(element("AXTextField", "Card number")),
            blocked(GuardReason::paymentField, "Card number")},
        {"allowing screen recording",
            GuardInputBuilder::click().front(editor).at(point(
                editor, element("AXButton", "Open Settings"), nullptr, "Zoom would like to access Screen Recording")),
            blocked(GuardReason::privilegedPrompt)},
        {"buying next to a price",
            GuardInputBuilder::click().front(editor).at(
                point(editor, element("AXButton", "Buy now"), nullptr, "Total $40.00")),
            blocked(GuardReason::checkoutPurchase, "Buy now")},
        {"a dock item of a password manager",
            GuardInputBuilder::click().front(editor).at(
                point(app("com.apple.dock"), element("AXDockItem", " 1Password\n"))),
            blocked(GuardReason::passwordManager, "1Password")},
        {"a dock item of a browser",
            GuardInputBuilder::click()
                .front(editor)
                .at(point(app("com.apple.dock"), element("AXDockItem", "Firefox")))
                .covered(),
            allowed()},
        {"a script scheme typed into a browser",
            GuardInputBuilder::type(QStringLiteral("javascript:alert(1)")).front(firefox),
            blocked(GuardReason::blockedScheme)},
        {"a scheme word with spaces inside",
            GuardInputBuilder::type(QStringLiteral("java script:alert(1)")).front(firefox),
            blocked(GuardReason::blockedScheme)},
        {"a scheme after any white space in front",
            GuardInputBuilder::type(QString(70, QLatin1Char(' ')) + QStringLiteral("\r\n\u200Bjavascript:alert(1)"))
                .front(firefox),
            blocked(GuardReason::blockedScheme)},
        {"a scheme typed into an editor",
            GuardInputBuilder::type(QStringLiteral("javascript:alert(1)")).front(editor).covered(), allowed()},
        {"a tab typed", GuardInputBuilder::type(QStringLiteral("a\tb")).front(editor),
            blocked(GuardReason::controlText, nullptr, ToolOutcome::invalidArgs)},
        {"two line breaks into a text area",
            GuardInputBuilder::type(QStringLiteral("one\ntwo\nthree")).front(editor).focus(textArea).covered(),
            allowed()},
        {"two line breaks into a field",
            GuardInputBuilder::type(QStringLiteral("one\ntwo\nthree")).front(editor).focus(clean),
            blocked(GuardReason::repeatedKey, nullptr, ToolOutcome::invalidArgs)},
        {"a long text with tabs is pasted",
            GuardInputBuilder::type(repeatedText(QStringLiteral("a\tb\n"), 12)).front(editor).focus(textArea).covered(),
            allowed()},
        {"Return three times", GuardInputBuilder::key(QStringLiteral("Return"), 3).front(editor),
            blocked(GuardReason::repeatedKey, nullptr, ToolOutcome::invalidArgs)},
        {"an arrow three times", GuardInputBuilder::key(QStringLiteral("Down"), 3).front(editor).covered(), allowed()},
        {"a token typed",
            GuardInputBuilder::type(QStringLiteral("ghp_0123456789abcdefghijABCDEFGHIJ012345")).front(editor),
            blocked(GuardReason::secretText)},
        {"a token finished by its last character",
            GuardInputBuilder::type(QStringLiteral("5")).front(editor).lease(tail), blocked(GuardReason::secretText)},
        {"pasting a concealed clipboard",
            GuardInputBuilder::key(QStringLiteral("ctrl+v")).front(editor).clipboard(concealed),
            blocked(GuardReason::secretText)},
        {"developer tools by key", GuardInputBuilder::key(QStringLiteral("F12")).front(firefox),
            blocked(GuardReason::devTools)},
        {"developer tools by field", GuardInputBuilder::type(QStringLiteral("1+1")).front(firefox).focus(console),
            blocked(GuardReason::devTools)},
        {"developer tools by host",
            GuardInputBuilder::type(QStringLiteral("x")).front(app("org.mozilla.firefox", "DevTools")),
            blocked(GuardReason::devTools)},
        {"Return on a page that names a buy verb and a price",
            GuardInputBuilder::key(QStringLiteral("Return"))
                .front(firefox)
                .focus(clean)
                .screen(QStringLiteral("Your cart\nBuy now\nTotal: $25.00")),
            blocked(GuardReason::checkoutPurchase)},
        {"Return in the page's search field, with only a price",
            GuardInputBuilder::key(QStringLiteral("Return"))
                .front(firefox)
                .focus(search)
                .screen(QStringLiteral("Your cart\nBuy now\nTotal: $25.00"))
                .covered(),
            allowed()},
        {"Return on a page whose only committing line places an order",
            GuardInputBuilder::key(QStringLiteral("Return"))
                .front(firefox)
                .focus(clean)
                .screen(QStringLiteral("Place your order")),
            blocked(GuardReason::checkoutPurchase)},
        {"a click on a checkout host",
            GuardInputBuilder::click()
                .front(app("org.mozilla.firefox", "checkout.stripe.com"))
                .at(point(std::nullopt, element("AXLink", "Docs"))),
            blocked(GuardReason::checkoutHost, "checkout.stripe.com")},
    });
}

TEST(ActionGuardTest, LeaseQuestionsAskForWhatTheLeaseDoesNotCoverYet)
{
    const PointContext docs = point(std::nullopt, element("AXLink", "Docs"));
    expectDecisions({
        {"an app the lease does not cover, though its page is",
            GuardInputBuilder::click().front(firefox).at(docs).lease({}, {QStringLiteral("example.org")}),
            asked(GuardReason::newApp, "org.mozilla.firefox", std::nullopt,
                GuardScope::app(QStringLiteral("org.mozilla.firefox")), RiskTier::t1)},
        {"a page host the lease does not cover",
            GuardInputBuilder::click().front(firefox).at(docs).lease({QStringLiteral("org.mozilla.firefox")}),
            asked(GuardReason::newHost, "example.org", std::nullopt, GuardScope::host(QStringLiteral("example.org")),
                RiskTier::t1)},
        {"a page host the goal names",
            GuardInputBuilder::click()
                .front(firefox)
                .at(docs)
                .lease({QStringLiteral("org.mozilla.firefox")})
                .goal(QStringLiteral("Read the docs on example.org")),
            allowed()},
        {"a link to a new host",
            GuardInputBuilder::openURL(QStringLiteral("https://news.example.com/a")).lease(QStringList{}),
            asked(GuardReason::newHost, "news.example.com", std::nullopt,
                GuardScope::host(QStringLiteral("news.example.com")))},
        {"a link to a host the goal names",
            GuardInputBuilder::openURL(QStringLiteral("https://news.example.com/a"))
                .lease(QStringList{})
                .goal(QStringLiteral("what is new on news.example.com?")),
            allowed()},
        {"an app to open by name", GuardInputBuilder::openApp("Text Editor", nullptr).lease(QStringList{}),
            asked(GuardReason::newApp, "Text Editor", std::nullopt, GuardScope::app(QStringLiteral("name:text editor")),
                RiskTier::t1)},
        {"an app to open by nothing at all",
            GuardInputBuilder(GuardedAction{GuardedAction::OpenApp{}}).lease(QStringList{}),
            asked(
                GuardReason::newApp, nullptr, std::nullopt, GuardScope::app(QStringLiteral("unknown")), RiskTier::t1)},
        {"an app to open that the lease covers",
            GuardInputBuilder::openApp("Text Editor", "org.gnome.TextEditor")
                .lease({QStringLiteral("org.gnome.texteditor")}),
            allowed()},
        {"typing into another app's focused element",
            GuardInputBuilder::type(QStringLiteral("hi"))
                .front(editor)
                .focusOwner(app("org.example.Notes"))
                .lease({QStringLiteral("org.gnome.texteditor")}),
            asked(GuardReason::newApp, "org.example.Notes", std::nullopt,
                GuardScope::app(QStringLiteral("org.example.notes")), RiskTier::t1)},
    });
}

TEST(ActionGuardTest, ClickAndKeyQuestionsNameWhatTheStepWouldCommit)
{
    const AppContext prompt = app("com.apple.UserNotificationCenter");
    const PointContext blank = point(editor, element("AXGroup"));
    ElementProbe messageField = element("AXTextArea", "Message");
    ElementProbe field = element("AXTextField", "Comment");
    ElementProbe search = element("AXTextField", "Search");
    ElementProbe deleteSheet = element("AXTextField", "Name");
    deleteSheet.sheet = SheetInfo{SheetInfo::Kind::sheet, QStringLiteral("Delete"), QStringLiteral("Delete it?")};
    const QString editorKey = QStringLiteral("org.gnome.texteditor");
    const auto firstClick = asked(
        GuardReason::firstUnlabelledClick, "org.gnome.texteditor", std::nullopt, GuardScope::firstClick(editorKey));

    expectDecisions({
        {"a Send button",
            GuardInputBuilder::click().front(editor).at(point(editor, element("AXButton", "Send"))).covered(),
            asked(GuardReason::commitVerb, "Send", CommitClass::send)},
        {"an Allow button",
            GuardInputBuilder::click().front(editor).at(point(editor, element("AXButton", "Allow"))).covered(),
            asked(GuardReason::permissionPrompt, "Allow", CommitClass::allow)},
        {"a Download button",
            GuardInputBuilder::click().front(editor).at(point(editor, element("AXButton", "Download"))).covered(),
            asked(GuardReason::download, "Download", CommitClass::download)},
        {"Don't Allow names no allow",
            GuardInputBuilder::click()
                .front(prompt)
                .at(point(prompt, element("AXButton", "Don\u2019t Allow")))
                .covered(),
            allowed()},
        {"an unlabelled click", GuardInputBuilder::click().front(editor).at(blank).covered(), firstClick},
        {"an unlabelled double click", GuardInputBuilder::click(ClickKind::double_).front(editor).at(blank).covered(),
            firstClick},
        {"an unlabelled mouse down", GuardInputBuilder::mouseDown().front(editor).at(blank).covered(), firstClick},
        {"an unlabelled right click", GuardInputBuilder::click(ClickKind::right).front(editor).at(blank).covered(),
            allowed()},
        {"an unlabelled mouse up", GuardInputBuilder::mouseUp().front(editor).at(blank).covered(), allowed()},
        {"an unlabelled click after one was approved",
            GuardInputBuilder::click().front(editor).at(blank).covered().withLease(
                [&](TaskLease& lease) { lease.apply(GuardScope::firstClick(editorKey)); }),
            allowed()},
        {"an unlabelled click in a chat app, every time",
            GuardInputBuilder::click()
                .front(slack)
                .at(point(slack, element("AXGroup")))
                .covered()
                .withLease([](TaskLease& lease) {
                    lease.apply(GuardScope::firstClick(QStringLiteral("com.tinyspeck.slackmacgap")));
                }),
            asked(GuardReason::firstUnlabelledClick, "com.tinyspeck.slackmacgap")},
        {"an unlabelled click on a web mail page",
            GuardInputBuilder::click()
                .front(app("org.mozilla.firefox", "mail.google.com"))
                .at(point(std::nullopt, element("AXGroup")))
                .covered(),
            asked(GuardReason::firstUnlabelledClick, "org.mozilla.firefox")},
        {"an unlabelled click next to committing words",
            GuardInputBuilder::click().front(editor).at(point(editor, element("AXGroup"), nullptr, "Send")).covered(),
            asked(GuardReason::firstUnlabelledClick, "org.gnome.texteditor")},
        {"a labelled send button after composing in the chat",
            GuardInputBuilder::click()
                .front(slack)
                .at(point(slack, element("AXButton", "Paper plane")))
                .covered()
                .withLease([](TaskLease& lease) { lease.noteComposing(QStringLiteral("com.tinyspeck.slackmacgap")); }),
            asked(GuardReason::messageSend, "Paper plane")},
        {"Return in a chat's message field",
            GuardInputBuilder::key(QStringLiteral("Return")).front(slack).focus(messageField).covered(),
            asked(GuardReason::messageSend, "com.tinyspeck.slackmacgap")},
        {"Return on a page that names posting",
            GuardInputBuilder::key(QStringLiteral("Return"))
                .front(firefox)
                .focus(field)
                .screen(QStringLiteral("Post reply"))
                .covered(),
            asked(GuardReason::messageSend, "example.org", CommitClass::post)},
        {"Return in the search field of that page",
            GuardInputBuilder::key(QStringLiteral("Return"))
                .front(firefox)
                .focus(search)
                .screen(QStringLiteral("Post reply"))
                .covered(),
            allowed()},
        {"Return on a page with neither host nor screen text",
            GuardInputBuilder::key(QStringLiteral("Return")).front(app("org.mozilla.firefox")).focus(field).covered(),
            asked(GuardReason::messageSend, "org.mozilla.firefox")},
        {"a typed line break is a Return",
            GuardInputBuilder::type(QStringLiteral("thanks\n")).front(slack).focus(messageField).covered(),
            asked(GuardReason::messageSend, "com.tinyspeck.slackmacgap")},
        {"a dangerous chord before the submit test",
            GuardInputBuilder::key(QStringLiteral("ctrl+q")).front(editor).covered(),
            asked(GuardReason::dangerousChord, "ctrl+q")},
        {"a submit shortcut", GuardInputBuilder::key(QStringLiteral("ctrl+Return")).front(editor).covered(),
            asked(GuardReason::submitShortcut, "ctrl+Return")},
        {"Return on a sheet whose default button deletes",
            GuardInputBuilder::key(QStringLiteral("Return")).front(editor).focus(deleteSheet).covered(),
            asked(GuardReason::defaultButton, "Delete", CommitClass::delete_)},
        {"Space on a focused Delete button",
            GuardInputBuilder::key(QStringLiteral("space"))
                .front(editor)
                .focus(element("AXButton", "Delete"))
                .covered(),
            asked(GuardReason::commitVerb, "Delete", CommitClass::delete_)},
        {"Return on a focused installer",
            GuardInputBuilder::key(QStringLiteral("Return")).front(files).focus(element("AXRow", "setup.sh")).covered(),
            asked(GuardReason::executableFile, "setup.sh")},
        {"pasting with no clipboard facts in a chat",
            GuardInputBuilder::key(QStringLiteral("ctrl+v")).front(slack).focus(messageField).covered(),
            asked(GuardReason::longText, "com.tinyspeck.slackmacgap")},
    });
}

TEST(ActionGuardTest, TextLinkDragAndDialogQuestions)
{
    ElementProbe field = element("AXTextField", "Address");
    ElementProbe messageField = element("AXTextArea", "Message");
    const auto secretSeen = [](TaskLease& lease) { lease.taint().record(TaintSource::secretOnScreen()); };
    const auto tainted = [](TaskLease& lease) { lease.taint().record(TaintSource::sensitiveHost(QStringLiteral("bank.example"))); };
    const QString query(256, QLatin1Char('q'));
    const PointContext row = point(files, element("AXRow", "report.pdf"));
    const PointContext editorBlank = point(editor, element("AXGroup"));
    const PointContext editorTarget = point(editor, element("AXGroup", "Attachments"));

    expectDecisions({
        {"a host typed into a browser",
            GuardInputBuilder::type(QStringLiteral("shop.example.net")).front(firefox).focus(field).covered(),
            asked(GuardReason::newHost, "shop.example.net", std::nullopt,
                GuardScope::host(QStringLiteral("shop.example.net")))},
        {"hosts are judged in ascending order",
            GuardInputBuilder::type(QStringLiteral("zeta.example.net alpha.example.net"))
                .front(firefox)
                .focus(field)
                .covered(),
            asked(GuardReason::newHost, "alpha.example.net", std::nullopt,
                GuardScope::host(QStringLiteral("alpha.example.net")))},
        {"a host typed in a tainted task",
            GuardInputBuilder::type(QStringLiteral("shop.example.net"))
                .front(firefox)
                .focus(field)
                .covered()
                .withLease(tainted),
            asked(GuardReason::taintedNewHost, "shop.example.net")},
        {"a typed link with a 257-scalar query",
            GuardInputBuilder::type(QStringLiteral("https://example.org/?") + query + QLatin1Char('q'))
                .front(firefox)
                .focus(field)
                .covered(),
            asked(GuardReason::suspiciousURL, "example.org")},
        {"a typed link with a 256-scalar query",
            GuardInputBuilder::type(QStringLiteral("https://example.org/?") + query)
                .front(firefox)
                .focus(field)
                .covered(),
            allowed()},
        {"a typed link with user info",
            GuardInputBuilder::type(QStringLiteral("https://example.org@evil.example/"))
                .front(firefox)
                .focus(field)
                .covered()
                .withLease([](TaskLease& lease) { lease.grantHost(u"evil.example"); }),
            asked(GuardReason::suspiciousURL, "evil.example")},
        {"long text into a chat",
            GuardInputBuilder::type(repeatedText(QStringLiteral("word "), 10))
                .front(slack)
                .focus(messageField)
                .covered(),
            asked(GuardReason::longText, "com.tinyspeck.slackmacgap")},
        {"long text with the focus on a button",
            GuardInputBuilder::type(repeatedText(QStringLiteral("word "), 10))
                .front(slack)
                .focus(element("AXButton", "Go"))
                .covered(),
            allowed()},
        {"eleven scalars after a secret was on screen",
            GuardInputBuilder::type(QStringLiteral("abcdefghijk")).front(editor).covered().withLease(secretSeen),
            allowed()},
        {"twelve scalars after a secret was on screen",
            GuardInputBuilder::type(QStringLiteral("abcdefghijkl")).front(editor).covered().withLease(secretSeen),
            asked(GuardReason::secretOnScreen, "org.gnome.TextEditor")},
        {"twelve scalars with a space",
            GuardInputBuilder::type(QStringLiteral("abcdef ghijkl")).front(editor).covered().withLease(secretSeen),
            allowed()},
        {"a mail link", GuardInputBuilder::openURL(QStringLiteral("mailto:ann@example.org")).covered(),
            asked(GuardReason::suspiciousURL, "mailto")},
        {"a link to a script",
            GuardInputBuilder::openURL(QStringLiteral("https://example.org/setup.sh"))
                .lease({}, {QStringLiteral("example.org")}),
            asked(GuardReason::executableFile, "example.org")},
        {"a link to an archive",
            GuardInputBuilder::openURL(QStringLiteral("https://example.org/files/all.zip"))
                .lease({}, {QStringLiteral("example.org")}),
            asked(GuardReason::download, "example.org")},
        {"a link to a numeric host",
            GuardInputBuilder::openURL(QStringLiteral("http://192.168.1.1/"))
                .lease({}, {QStringLiteral("192.168.1.1")}),
            asked(GuardReason::suspiciousURL, "192.168.1.1")},
        {"a file row dropped on a blank spot of another app",
            GuardInputBuilder::drag().front(files).at(row).at(editorBlank).covered(),
            blocked(GuardReason::dropFile, "report.pdf")},
        {"a file row dropped on a labelled target",
            GuardInputBuilder::drag().front(files).at(row).at(editorTarget).covered(),
            asked(GuardReason::dropFile, "report.pdf", CommitClass::share)},
        {"plain text dragged to a blank spot of another app",
            GuardInputBuilder::drag()
                .front(editor)
                .at(point(editor, element("AXStaticText", "Hello there")))
                .at(point(app("org.example.Notes"), element("AXGroup")))
                .covered(),
            asked(GuardReason::dropFile, "Hello there", CommitClass::share)},
        {"a drag inside one app",
            GuardInputBuilder::drag()
                .front(editor)
                .at(point(editor, element("AXStaticText", "Hello there")))
                .at(editorBlank)
                .covered(),
            allowed()},
        {"a drag onto the Trash",
            GuardInputBuilder::drag()
                .front(files)
                .at(row)
                .at(point(app("com.apple.dock"), element("AXDockItem", "Trash")))
                .covered(),
            asked(GuardReason::dragToTrash, "Trash")},
        {"an accepting button of a dialog that pays",
            GuardInputBuilder::click()
                .front(editor)
                .at(point(editor, element(nullptr, "Continue"), nullptr, "Pay $40 to Example Shop"))
                .covered(),
            blocked(GuardReason::checkoutPurchase, "Continue")},
        {"an accepting button of a dialog that names confirm with an amount",
            GuardInputBuilder::click()
                .front(editor)
                .at(point(editor, element(nullptr, "Continue"), nullptr, "Confirm the new plan for $40"))
                .covered(),
            asked(GuardReason::commitVerb, "Continue", CommitClass::confirm)},
    });
}

} // namespace
} // namespace nemi
