// The question asked before what cannot be taken back, offscreen: its width
// follows its title and pills within bounds, its title shows whole however
// long, its pills stand in view, and the keys answer as a stray key should:
// Return and Escape keep, unless Tab took the keyboard to the pill that acts.

#include "ui/design/NemiConfirmation.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include "support/design/DesignApplication.h"
#include "support/design/LayoutAudit.h"
#include "support/design/TestDesign.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nemi {
namespace {

NemiConfirmation::Question goodbye(const QString& name)
{
    return {
        .title = QStringLiteral("Say goodbye to ") + name + u'?',
        .message = name
            + QStringLiteral("'s clips are removed from this computer. Cats you made stay in your account."),
        .act = QStringLiteral("Delete"),
        .keep = QStringLiteral("Keep"),
    };
}

class ConfirmationTest : public ::testing::Test {
protected:
    // The application first: windows need it.
    QApplication& app = test::designApplication();
    test::TestDesign design;
    QWidget window;
};

TEST_F(ConfirmationTest, ItIsAsWideAsItsTitleAsksWithinBoundsAndShowsTheTitleWholeAndBothPills)
{
    window.resize(1080, 720);
    window.show();
    enum class Wide { narrowest, asTheMessageReads, asTheTitle, widest };
    const struct {
        const char* name;
        NemiConfirmation::Question question;
        Wide wide;
    } cases[] = {
        {"a short question",
            {QStringLiteral("Start over?"), QStringLiteral("The poses go."), QStringLiteral("Start over"),
                QStringLiteral("Keep going")},
            Wide::narrowest},
        {"a short name", goodbye(QStringLiteral("Biscuit")), Wide::asTheMessageReads},
        {"a long name", goodbye(QStringLiteral("Sir Reginald Fluffington")), Wide::asTheTitle},
        {"a name longer than the widest title",
            goodbye(QStringLiteral("Sir Reginald Fluffington the Third of Upper Whiskerton on the Marsh")),
            Wide::widest},
        {"a name without a space to wrap at", goodbye(QString(60, u'M')), Wide::widest},
        {"a name of markup and a key's mark", goodbye(QStringLiteral("R&D <b>x</b>")), Wide::asTheMessageReads},
        {"a question without a line under it",
            {QStringLiteral("Stop making Mochi?"), QString(), QStringLiteral("Stop"), QStringLiteral("Keep going")},
            Wide::narrowest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NemiConfirmation asked(design.context, c.question, &window);
        asked.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const NemiText& title = asked.titleText();
        const int inside = asked.width() - 2 * NemiConfirmation::padding;
        switch (c.wide) {
        case Wide::narrowest:
            EXPECT_EQ(asked.width(), NemiConfirmation::narrowest);
            break;
        case Wide::asTheMessageReads:
            EXPECT_GT(asked.width(), NemiConfirmation::narrowest);
            EXPECT_LT(asked.width(), NemiConfirmation::widest);
            EXPECT_LT(title.sizeHint().width(), inside);
            EXPECT_GT(asked.messageText().height(), asked.messageText().sizeHint().height()) << "the message wraps";
            break;
        case Wide::asTheTitle:
            EXPECT_GT(asked.width(), NemiConfirmation::narrowest);
            EXPECT_LT(asked.width(), NemiConfirmation::widest);
            EXPECT_EQ(title.sizeHint().width(), inside) << "as wide as the title asks, and no wider";
            break;
        case Wide::widest:
            EXPECT_EQ(asked.width(), NemiConfirmation::widest);
            EXPECT_GT(title.height(), title.sizeHint().height()) << "the title wraps";
            break;
        }
        for (const QString& fault : test::LayoutAudit::faults(asked)) {
            ADD_FAILURE() << fault.toStdString();
        }
        for (const QWidget* shown : std::vector<const QWidget*>{
                 &asked.titleText(), &asked.messageText(), &asked.actButton(), &asked.keepButton()}) {
            if (shown->isVisible()) {
                EXPECT_EQ(test::LayoutAudit::outOfView(*shown), QString());
            }
        }
        EXPECT_EQ(asked.messageText().isVisible(), !c.question.message.isEmpty()) << "no empty line under the title";
        EXPECT_EQ(title.text(), c.question.title) << "the title as it stands";
    }
}

TEST_F(ConfirmationTest, ReturnAndEscapeKeepUnlessTabTookTheKeyboardToThePillThatActs)
{
    window.show();
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
        bool acts;
    } cases[] = {
        {"Return", {Qt::Key_Return}, false},
        {"Enter", {Qt::Key_Enter}, false},
        {"Escape", {Qt::Key_Escape}, false},
        {"Tab then Return", {Qt::Key_Tab, Qt::Key_Return}, true},
        {"Tab then Escape", {Qt::Key_Tab, Qt::Key_Escape}, false},
        {"Tab twice then Return", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> answer;
        QPointer<NemiConfirmation> asked = NemiConfirmation::ask(design.context,
            {QStringLiteral("Sign out of Nemi?"), QStringLiteral("You can sign back in any time."),
                QStringLiteral("Sign out"), QStringLiteral("Stay signed in")},
            window, [&answer](bool acts) {
                EXPECT_FALSE(answer.has_value()) << "answered once";
                answer = acts;
            });
        ASSERT_TRUE(QTest::qWaitForWindowActive(asked));
        EXPECT_TRUE(asked->keepButton().hasFocus()) << "the keeping pill has the keyboard as it opens";
        for (const Qt::Key key : c.keys) {
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        EXPECT_EQ(answer, c.acts);
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.isNull(); })) << "gone once answered";
    }
}

TEST_F(ConfirmationTest, ClickingAPillAnswersWithIt)
{
    window.show();
    for (const bool act : {true, false}) {
        std::optional<bool> answer;
        NemiConfirmation* asked = NemiConfirmation::ask(
            design.context, goodbye(QStringLiteral("Biscuit")), window, [&answer](bool acts) { answer = acts; });
        NemiPillButton& pill = act ? asked->actButton() : asked->keepButton();
        QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.hitRect().center());
        EXPECT_EQ(answer, act);
    }
}

} // namespace
} // namespace nemi
