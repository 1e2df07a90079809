#include "GuardTestSupport.h"

#include "core/policy/GuardEvaluation.h"
#include "core/policy/PointSignals.h"

namespace nemi {
namespace {

using namespace test;
using B = GuardInputBuilder;

TEST(GuardEvaluationTest, StepFactsAreWorkedOutOnceFromTheInput)
{
    const GuardConfig& config = GuardConfig::standard();
    {
        const GuardInput key = B::key(QStringLiteral("ctrl+nonsense"));
        const ActionGuard::Evaluation evaluation(key, config);
        EXPECT_TRUE(evaluation.chordIsInvalid());
        EXPECT_FALSE(evaluation.chord());
        const GuardInput type = B::type(QStringLiteral("ctrl+nonsense"));
        EXPECT_FALSE(ActionGuard::Evaluation(type, config).chordIsInvalid());
    }
    struct Case {
        const char* name;
        GuardInput input;
        int newlines;
        bool pressesReturn;
        bool activates;
    };
    const QString words = QStringLiteral("two words");
    const QString longWords = QStringLiteral("two words ").repeated(4);
    const Case cases[] = {
        {"CR LF and LF", B::type(QStringLiteral("a\r\nb\nc")), 2, true, true},
        {"the same pasted", B::paste(QStringLiteral("a\r\nb\nc")), 0, false, false},
        {"words onto a button", B::type(words).focus(element("AXButton", "OK")), 0, false, true},
        {"words into a field", B::type(words).focus(element("AXTextField", "Name")), 0, false, false},
        {"words with no focus", B::type(words), 0, false, true},
        {"pasted words onto a button", B::type(longWords).focus(element("AXButton", "OK")), 0, false, false},
        {"keypad Enter", B::key(QStringLiteral("KP_Enter")), 0, true, true},
        {"Space", B::key(QStringLiteral("space")), 0, false, true},
        {"shift+Return", B::key(QStringLiteral("shift+Return")), 0, false, false},
    };
    for (const Case& c : cases) {
        const ActionGuard::Evaluation evaluation(c.input, config);
        EXPECT_EQ(evaluation.newlineCount(), c.newlines) << c.name;
        EXPECT_EQ(evaluation.pressesReturn(), c.pressesReturn) << c.name;
        EXPECT_EQ(evaluation.activatesByKeys(), c.activates) << c.name;
    }
}

TEST(GuardEvaluationTest, LeaseKeysComposeKeysAndTheHostAtAPoint)
{
    EXPECT_EQ(app("Org.Mozilla.Firefox").leaseKey(), QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ((AppContext{QString(), 412, std::nullopt}).leaseKey(), QStringLiteral("pid:412"));
    EXPECT_EQ(AppContext{}.leaseKey(), QStringLiteral("unknown"));

    EXPECT_EQ(ActionGuard::composeKey(app("org.mozilla.firefox", "www.Mail.Google.com")),
        QStringLiteral("org.mozilla.firefox|mail.google.com"));
    EXPECT_EQ(ActionGuard::composeKey(app("com.tinyspeck.slackmacgap")), QStringLiteral("com.tinyspeck.slackmacgap"));
    EXPECT_EQ(ActionGuard::composeKey(app("org.mozilla.firefox", "example.org")), std::nullopt);
    EXPECT_EQ(ActionGuard::composeKey(app("org.gnome.TextEditor")), std::nullopt);
    EXPECT_EQ(ActionGuard::composeKey(std::nullopt), std::nullopt);

    const AppContext browser = app("org.mozilla.firefox", "www.example.org");
    ElementProbe onPage = element("AXLink", "Docs");
    onPage.urlHost = QStringLiteral("docs.example.org");
    const GuardInput input = B::drag()
                                 .front(browser)
                                 .at(point(app("org.gnome.TextEditor"), std::nullopt))
                                 .at(point(std::nullopt, onPage));
    const ActionGuard::Evaluation evaluation(input, GuardConfig::standard());
    // A background app without a page has no host, whatever the browser shows.
    EXPECT_EQ(evaluation.host(0), std::nullopt);
    EXPECT_EQ(evaluation.host(1), QStringLiteral("docs.example.org"));
    const GuardInput front = B::click().front(browser);
    EXPECT_EQ(ActionGuard::Evaluation(front, GuardConfig::standard()).host(0), QStringLiteral("example.org"));
}

TEST(GuardEvaluationTest, SubjectsAreCleanedToOneShortLine)
{
    EXPECT_EQ(ActionGuard::Evaluation::clean(QStringLiteral("  Save\tall\u200B files\n")),
        QStringLiteral("Save all files"));
    EXPECT_EQ(ActionGuard::Evaluation::clean(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(ActionGuard::Evaluation::clean(std::nullopt), std::nullopt);
    EXPECT_EQ(ActionGuard::Evaluation::clean(QString(100, QLatin1Char('x'))), QString(60, QLatin1Char('x')));
}

TEST(GuardEvaluationTest, PointSignalsReadWhatAPointShows)
{
    {
        const PointSignals empty(PointContext{});
        EXPECT_TRUE(empty.isBlankToAXAndOCR);
        EXPECT_TRUE(empty.commit.empty());
        EXPECT_FALSE(empty.subject);
        EXPECT_FALSE(empty.hasLabel || empty.credential || empty.amount || empty.deny);
    }
    struct Case {
        const char* role;
        const char* label;
        const char* ocr;
        std::vector<CommitClass> commit;
        bool credential;
    };
    const char* sevenWords = "Please delete all of these old files";
    const Case cases[] = {
        {"AXButton", "Delete", nullptr, {CommitClass::delete_}, false},
        {"AXStaticText", sevenWords, nullptr, {}, false},
        {"AXButton", sevenWords, nullptr, {CommitClass::delete_}, false},
        {"AXStaticText", nullptr, "delete these files from the list right now", {CommitClass::delete_}, false},
        {"AXStaticText", nullptr, "delete these files from the list right now please", {}, false},
        {"AXButton", "Don't Allow", nullptr, {}, false},
        {"AXButton", "Send", "Delete", {CommitClass::send, CommitClass::delete_}, false},
        {"AXButton", "Delete", "Send", {CommitClass::send, CommitClass::delete_}, false},
        {"AXTextField", "Password", nullptr, {}, true},
        {"AXGroup", "Password", nullptr, {}, true},
        {nullptr, "Password", nullptr, {}, true},
        {"AXButton", "Password", nullptr, {}, false},
        {"AXStaticText", "Password", nullptr, {}, false},
    };
    for (const Case& c : cases) {
        const PointSignals signals(point(std::nullopt, element(c.role, c.label), c.ocr));
        const std::string what = std::string(c.role ? c.role : "-") + " " + (c.label ? c.label : "-");
        EXPECT_EQ(signals.commit, c.commit) << what;
        EXPECT_EQ(signals.credential, c.credential) << what;
    }
    {
        const PointSignals dontAllow(point(std::nullopt, element("AXButton", "Don\u2019t Allow")));
        EXPECT_TRUE(dontAllow.deny);
        const PointSignals blank(point(std::nullopt, element("AXButton", "\u0301\u200B")));
        EXPECT_FALSE(blank.hasLabel);
        EXPECT_TRUE(blank.isBlankToAXAndOCR);
    }
    {
        // A pressable control's whole label counts for its size; its commit
        // words only on its beginning.
        const QString longLabel = QString(2000, QLatin1Char('x')) + QStringLiteral(" delete");
        ElementProbe button = element("AXButton");
        button.label = longLabel;
        const PointSignals oversized(point(std::nullopt, button));
        EXPECT_TRUE(oversized.oversized);
        EXPECT_TRUE(oversized.commit.empty());
        button.role = QStringLiteral("AXStaticText");
        EXPECT_FALSE(PointSignals(point(std::nullopt, button)).oversized);
    }
}

TEST(GuardEvaluationTest, PageReadingReadsTheFirstLinesOnly)
{
    EXPECT_TRUE(PageReading(std::nullopt).commit.empty());
    const QString filler = QStringLiteral("A plain line of the page\n").repeated(300);
    const PageReading past(filler + QStringLiteral("Order summary\nBuy now\n$40.00\n"));
    EXPECT_FALSE(past.checkoutText);
    EXPECT_FALSE(past.amount);
    EXPECT_TRUE(past.commit.empty());

    // Empty lines are not counted; a long line is read on its beginning.
    const QString blankLines = QStringLiteral("\n\r\n\u2028").repeated(400);
    const PageReading within(blankLines + QStringLiteral("Order summary\nBuy now\n$40.00"));
    EXPECT_TRUE(within.checkoutText);
    EXPECT_TRUE(within.amount);
    EXPECT_EQ(within.commit, std::vector<CommitClass>{CommitClass::buy});
    const PageReading longLine(QString(300, QLatin1Char('x')) + QStringLiteral(" $40.00"));
    EXPECT_FALSE(longLine.amount);
}

} // namespace
} // namespace nemi
