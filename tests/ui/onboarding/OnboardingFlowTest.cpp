// The first-run card offscreen over the model's recording neighbours, a real
// account service talking to the stand-in service, memory settings and the
// design on a manual clock; the meet step's stage made by a factory that
// records what it was asked for.

#include "ui/onboarding/OnboardingFlow.h"

#include "ui/account/SignInView.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/onboarding/OnboardingDots.h"
#include "ui/onboarding/StepArea.h"
#include "ui/onboarding/StepHeader.h"
#include "ui/design/NemiText.h"
#include "ui/onboarding/StepViews.h"

#include "support/app/ModelHarness.h"
#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"
#include "support/platform/LogCapture.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using Step = OnboardingStep;

class OnboardingFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::designApplication();
        h = std::make_unique<test::ModelHarness>();
    }

    // The card in an active window, made over the model once its cats are in place.
    OnboardingFlow& make(bool offeringSignIn = true)
    {
        if (!h->model) {
            h->make();
        }
        const CatStageFactory stages = [this](const QString& id, const QString& name, QSize size, QWidget* parent) {
            stagesMade.push_back({id, name, size});
            auto* stage = new QWidget(parent);
            stage->setFixedSize(size);
            stage->setFocusPolicy(Qt::StrongFocus);
            return stage;
        };
        flow = std::make_unique<OnboardingFlow>(design.context, *h->model, h->settings, stages,
            OnboardingProgress(offeringSignIn), [this] { finished.push_back(record()); });
        flow->resize(760, 720);
        flow->show();
        flow->activateWindow();
        QApplication::setActiveWindow(flow.get());
        return *flow;
    }

    // An installed cat by that name, the active one.
    void installCat(const char* id, const char* name)
    {
        const QDir cat(h->folder.filePath(QStringLiteral("bundle/") + QString::fromUtf8(id)));
        cat.mkpath(QStringLiteral("Clips"));
        QFile json(cat.filePath(QStringLiteral("cat.json")));
        json.open(QIODevice::WriteOnly);
        json.write(QByteArray(R"({"id":")") + id + R"(","name":")" + name + R"(","source":"preset"})");
        json.close();
        h->store->reload();
        h->store->setActiveID(QString::fromUtf8(id));
    }

    // The new card moved on from its first step: the sign-in step's form,
    // or null when the card is not on it.
    SignInView* signInStep()
    {
        make();
        press(Qt::Key_Return);
        auto* step = current() == Step::signIn ? qobject_cast<SignInStep*>(flow->stepArea().step()) : nullptr;
        return step ? &step->form() : nullptr;
    }

    // The service takes mia's password and says whose its token is.
    void serviceTakesThePassword()
    {
        h->service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"),
            {200, R"({"token":"tok-onboarding","user":{"id":"u1"}})"});
        h->service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"),
            {200, R"({"user":{"id":"u1","email":"mia@example.test"}})"});
    }

    // What has happened so far of the endings, as one line.
    QString record() const
    {
        QStringList parts;
        if (h->settings.value(AppModel::kOnboardingCompletedKey).toBool()) {
            parts.append(QStringLiteral("flag"));
        }
        for (const auto& [animation, seconds] : h->desktopCat.shown) {
            parts.append(rawValue(animation) + QStringLiteral(" ") + QString::number(seconds));
        }
        return parts.join(QStringLiteral(", "));
    }

    Step current() const { return flow->progress().current(); }
    // Lets the move to a new step run to its end.
    void settle() { design.timers.advance(2s); }

    void press(int key, QWidget* at = nullptr)
    {
        QTest::keyClick(at ? at : QApplication::focusWidget() ? QApplication::focusWidget() : flow.get(),
            static_cast<Qt::Key>(key));
        settle();
    }

    static void click(NemiPillButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.hitRect().center());
    }
    void clickAndSettle(NemiPillButton& button)
    {
        click(button);
        settle();
    }

    // The footer's buttons as shown: their texts, leading first.
    QStringList footer() const
    {
        QStringList shown;
        for (NemiPillButton* button : {&flow->leadingButton(), &flow->backButton(), &flow->primaryButton()}) {
            if (button->isVisibleTo(flow.get())) {
                shown.append(button->text());
            }
        }
        return shown;
    }

    struct StageAsked {
        QString id;
        QString name;
        QSize size;
    };

    test::TestDesign design;
    std::unique_ptr<test::ModelHarness> h;
    std::unique_ptr<OnboardingFlow> flow;
    std::vector<StageAsked> stagesMade;
    QStringList finished;
};

TEST_F(OnboardingFlowTest, TheFirstStepOffersSkipAndMeetYourCatAndNoWayBack)
{
    make();
    EXPECT_EQ(current(), Step::hi);
    EXPECT_TRUE(qobject_cast<HiStep*>(flow->stepArea().step()));
    EXPECT_EQ(footer(), (QStringList{QStringLiteral("Skip for now"), QStringLiteral("Meet your cat")}));
    press(Qt::Key_Escape);
    EXPECT_EQ(current(), Step::hi) << "Escape has nowhere to go";
    EXPECT_EQ(flow->progress().index(), 0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&flow->dots())->text(QAccessible::Name),
        QStringLiteral("Step 1 of 6: Hi"));
}

TEST_F(OnboardingFlowTest, TheSignInStepLeavesReturnToItsFormAndMovesOnOnceSignedIn)
{
    SignInView* const onStep = signInStep();
    ASSERT_NE(onStep, nullptr);
    SignInView& form = *onStep;
    EXPECT_EQ(footer(), (QStringList{QStringLiteral("Just look around"), QStringLiteral("Back")}));

    press(Qt::Key_Escape);
    EXPECT_EQ(current(), Step::signIn) << "Escape is the form's here";

    // Return in the e-mail field moves the form to the password, not the card on.
    design.timers.advance(SignInView::autofocusDelay);
    ASSERT_TRUE(form.emailField().editor()->hasFocus()) << "the form takes the keyboard";
    QTest::keyClicks(form.emailField().editor(), QStringLiteral("mia@example.test"));
    press(Qt::Key_Return, form.emailField().editor());
    EXPECT_EQ(current(), Step::signIn);
    EXPECT_TRUE(form.passwordField().editor()->hasFocus());

    serviceTakesThePassword();
    QTest::keyClicks(form.passwordField().editor(), QStringLiteral("correct horse"));
    press(Qt::Key_Return, form.passwordField().editor());
    ASSERT_TRUE(spinUntil([&] { return current() == Step::meetCat; }));
    EXPECT_TRUE(h->model->signedIn());
    EXPECT_TRUE(flow->isForward());
    EXPECT_EQ(flow->progress().steps().size(), 6U) << "signing in keeps the step";
    settle();
    clickAndSettle(flow->backButton());
    EXPECT_EQ(current(), Step::signIn) << "going back returns to it";
    EXPECT_FALSE(flow->isForward());

    clickAndSettle(flow->leadingButton());
    EXPECT_EQ(current(), Step::meetCat) << "just looking around moves on";
    EXPECT_TRUE(finished.isEmpty());
}

// The service took the password but the keyring did not keep the token (its
// prompt was dismissed): the card stays on the sign-in step, which says why.
TEST_F(OnboardingFlowTest, ASignInTheKeyringDidNotKeepStaysOnTheSignInStepSayingWhy)
{
    SignInView* const onStep = signInStep();
    ASSERT_NE(onStep, nullptr);
    SignInView& form = *onStep;
    serviceTakesThePassword();
    h->tokens.refusal = TokenSave::keyringLocked;
    QTest::keyClicks(form.emailField().editor(), QStringLiteral("mia@example.test"));
    QTest::keyClicks(form.passwordField().editor(), QStringLiteral("correct horse"));
    form.submit();
    ASSERT_TRUE(spinUntil([&] { return !form.busy(); }));
    settle();
    EXPECT_EQ(current(), Step::signIn);
    EXPECT_EQ(form.failure(), ServiceFailure::keyringLocked().message);
    EXPECT_FALSE(h->model->signedIn());
}

// As a person meets it on a desktop where nothing unlocked a keyring: the
// form waits while the keyring asks for a new keyring's password, and its
// answer moves the card on as the wait notice goes. Every frame of the move
// is painted without a word from Qt's painting, the first (the old step still
// whole) showing the notice as it was.
TEST_F(OnboardingFlowTest, TheKeyringsAnswerMovesTheCardOnWithTheWaitNoticeDrawnAtEveryFrame)
{
    SignInView* const onStep = signInStep();
    ASSERT_NE(onStep, nullptr);
    SignInView& form = *onStep;
    serviceTakesThePassword();
    h->tokens.holdsSaves = true;
    QTest::keyClicks(form.emailField().editor(), QStringLiteral("mia@example.test"));
    QTest::keyClicks(form.passwordField().editor(), QStringLiteral("correct horse"));
    form.submit();
    ASSERT_TRUE(spinUntil([&] { return form.showsKeyringWait(); }));
    // The person answers the keyring's window; the notice has come in.
    settle();
    const QWidget& notice = form.keyringNotice();
    const QRect noticeRect(notice.mapTo(flow.get(), QPoint()), notice.size());
    const QImage waiting = flow->grab().toImage();

    const test::LogCapture log;
    h->tokens.answerHeldSave();
    ASSERT_TRUE(spinUntil([&] { return current() == Step::meetCat; }));
    ASSERT_TRUE(flow->stepArea().isMoving());
    EXPECT_FALSE(form.showsKeyringWait()) << "the notice goes as the card moves on";
    // The clock has not moved: the move's first frame.
    flow->repaint();
    const QImage first = flow->grab().toImage();
    EXPECT_TRUE(first.copy(noticeRect) == waiting.copy(noticeRect)) << "the notice is drawn as it was";
    for (int frame = 0; flow->stepArea().isMoving() && frame < 200; ++frame) {
        design.timers.advance(16ms);
        flow->repaint();
    }
    EXPECT_FALSE(flow->stepArea().isMoving());
    const std::vector<QString> said = log.lines();
    EXPECT_EQ(QStringList(said.begin(), said.end()).join(u'\n').toStdString(), "") << "what Qt said while painting";
}

TEST_F(OnboardingFlowTest, TheMeetStepAsksForAStageOfTheActiveCatByName)
{
    installCat("made-cat", "Biscuit");
    make(false);
    press(Qt::Key_Return);
    ASSERT_EQ(current(), Step::meetCat);
    ASSERT_EQ(stagesMade.size(), 1U);
    EXPECT_EQ(stagesMade[0].id, QStringLiteral("made-cat"));
    EXPECT_EQ(stagesMade[0].name, QStringLiteral("Biscuit"));
    EXPECT_EQ(stagesMade[0].size, QSize(320, 250));
    auto* step = qobject_cast<MeetCatStep*>(flow->stepArea().step());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->header().title().text(), QStringLiteral("Meet Biscuit"));
}

TEST_F(OnboardingFlowTest, FinishingStoresTheFlagThenPosesTheCatThenEnds)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "a named cat" : "no profile");
        flow.reset();
        h = std::make_unique<test::ModelHarness>();
        finished.clear();
        if (named) {
            installCat("made-cat", "Biscuit");
        }
        make(false);
        for (int i = 0; i < 4; ++i) {
            press(Qt::Key_Return);
        }
        ASSERT_EQ(current(), Step::done);
        const QString title = named ? QStringLiteral("Say hi to Biscuit") : QStringLiteral("Say hi to your cat");
        EXPECT_EQ(footer(), (QStringList{QStringLiteral("Back"), title})) << "no skip on the last step";
        std::vector<QString> writes;
        QObject::connect(&h->settings, &SettingsStore::changed, [&] { writes.push_back(record()); });

        press(Qt::Key_Return);
        EXPECT_EQ(writes, std::vector<QString>{QStringLiteral("flag")}) << "the flag before the pose";
        EXPECT_EQ(finished, QStringList{QStringLiteral("flag, celebrate 4")});
    }
}

TEST_F(OnboardingFlowTest, SkippingStoresTheFlagAndEndsWithoutPosingTheCat)
{
    make();
    clickAndSettle(flow->primaryButton());
    clickAndSettle(flow->primaryButton());
    ASSERT_EQ(current(), Step::meetCat);
    EXPECT_EQ(flow->leadingButton().text(), QStringLiteral("Skip for now"));
    click(flow->leadingButton());
    EXPECT_EQ(finished, QStringList{QStringLiteral("flag")});
    EXPECT_TRUE(h->desktopCat.shown.empty());
}

TEST_F(OnboardingFlowTest, OnlyTheCurrentDotIsWideAndInTheSelectedGradient)
{
    make(false);
    OnboardingDots& dots = flow->dots();
    EXPECT_EQ(dots.spokenLabel(), QStringLiteral("Step 1 of 5: Hi"));
    const auto widths = [&] {
        std::vector<double> out;
        for (const QRectF& capsule : dots.capsules()) {
            out.push_back(capsule.width());
        }
        return out;
    };
    EXPECT_EQ(widths(), (std::vector<double>{24, 8, 8, 8, 8}));

    const QImage picture = flow->grab().toImage();
    const QPoint origin = dots.mapTo(flow.get(), QPoint(0, 0));
    const std::vector<QRectF> capsules = dots.capsules();
    const QColor wide = test::pixelAt(picture, capsules[0].center() + origin);
    const QColor dot = test::pixelAt(picture, capsules[1].center() + origin);
    EXPECT_FALSE(test::closeTo(wide, dot, 30)) << wide << " " << dot;
    EXPECT_TRUE(test::closeTo(test::pixelAt(picture, capsules[4].center() + origin), dot, 4));

    press(Qt::Key_Return);
    EXPECT_EQ(widths(), (std::vector<double>{8, 24, 8, 8, 8}));
    EXPECT_EQ(dots.spokenLabel(), QStringLiteral("Step 2 of 5: Meet your cat"));
}

TEST_F(OnboardingFlowTest, ANewStepSlidesInFromTheEdgeOfItsMoveAndOnlyFadesUnderReducedMotion)
{
    const auto arrivingX = [&] { return flow->stepArea().page()->x(); };
    make(false);
    click(flow->primaryButton());
    design.timers.advance(48ms);
    EXPECT_TRUE(flow->stepArea().isMoving());
    EXPECT_GT(arrivingX(), 0) << "forward: in from the trailing edge";
    EXPECT_LT(flow->stepArea().arrivingOpacity(), 1);
    EXPECT_TRUE(flow->stepArea().leavingPage());
    settle();
    EXPECT_EQ(arrivingX(), 0);
    EXPECT_FALSE(flow->stepArea().leavingPage()) << "the old step is gone";

    click(flow->backButton());
    design.timers.advance(48ms);
    EXPECT_LT(arrivingX(), 0) << "back: in from the leading edge";
    settle();

    flow->setLayoutDirection(Qt::RightToLeft);
    click(flow->primaryButton());
    design.timers.advance(48ms);
    EXPECT_LT(arrivingX(), 0) << "forward, right to left: in from the left";
    settle();

    design.accessibility.reduces = true;
    click(flow->primaryButton());
    design.timers.advance(48ms);
    EXPECT_EQ(arrivingX(), 0);
    EXPECT_GT(flow->stepArea().arrivingOpacity(), 0);
    EXPECT_LT(flow->stepArea().arrivingOpacity(), 1) << "a fade only";
    design.timers.advance(150ms);
    EXPECT_FALSE(flow->stepArea().isMoving()) << "the cross-fade is short";
}

// Where Tab takes the keyboard from the card's first stop, as the texts or
// names of the widgets it lands on.
QStringList tabStops(OnboardingFlow& flow, int count)
{
    QStringList stops;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &flow, Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
            stops.append(button->text());
        } else {
            stops.append(focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("none"));
        }
    }
    return stops;
}

TEST_F(OnboardingFlowTest, ReturnEscapeAndTabOnEveryStep)
{
    make();
    const struct {
        Step step;
        // One round of Tab, from the step's first control.
        QStringList round;
        // Where Return and Escape take the card.
        Step afterReturn;
        Step afterEscape;
    } steps[] = {
        {Step::hi, {QStringLiteral("Skip for now"), QStringLiteral("Meet your cat")}, Step::signIn, Step::hi},
        {Step::signIn, {}, Step::signIn, Step::signIn},
        {Step::meetCat,
            {QStringLiteral("QWidget"), QStringLiteral("Skip for now"), QStringLiteral("Back"), QStringLiteral("Next")},
            Step::talk, Step::signIn},
        {Step::talk, {QStringLiteral("Skip for now"), QStringLiteral("Back"), QStringLiteral("Next")}, Step::permissions,
            Step::meetCat},
        {Step::permissions, {QStringLiteral("Skip for now"), QStringLiteral("Back"), QStringLiteral("Got it")},
            Step::done, Step::talk},
        {Step::done, {QStringLiteral("Back"), QStringLiteral("Say hi to your cat")}, Step::done, Step::permissions},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(positionName(c.step).toStdString());
        ASSERT_EQ(current(), c.step);
        if (QWidget* focus = QApplication::focusWidget()) {
            focus->clearFocus();
        }
        if (c.step == Step::signIn) {
            // Round the form's controls, then the footer's two, then the form again.
            const QStringList stops = tabStops(*flow, 12);
            const auto lookAround = stops.indexOf(QStringLiteral("Just look around"));
            ASSERT_GE(lookAround, 0) << stops.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(stops.mid(lookAround, 4),
                (QStringList{QStringLiteral("Just look around"), QStringLiteral("Back"),
                    QStringLiteral("Continue with Google"), QStringLiteral("QLineEdit")}))
                << stops.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(stops.count(QStringLiteral("QLineEdit")), 4) << "the e-mail and password fields, twice round";
        } else {
            const QStringList stops = tabStops(*flow, 2 * static_cast<int>(c.round.size()));
            EXPECT_EQ(stops.mid(stops.indexOf(c.round.front()), c.round.size()), c.round)
                << stops.join(QStringLiteral(" | ")).toStdString();
        }
        const OnboardingProgress before = flow->progress();
        press(Qt::Key_Escape, flow.get());
        EXPECT_EQ(current(), c.afterEscape);
        if (current() != c.step) {
            clickAndSettle(current() == Step::signIn ? flow->leadingButton() : flow->primaryButton());
        }
        ASSERT_EQ(flow->progress(), before);
        if (c.step == Step::done) {
            press(Qt::Key_Return, flow.get());
            EXPECT_EQ(finished.size(), 1U) << "Return finishes";
            break;
        }
        press(Qt::Key_Return, flow.get());
        EXPECT_EQ(current(), c.afterReturn);
        if (c.step == Step::signIn) {
            clickAndSettle(flow->leadingButton());
        }
    }
}

} // namespace
} // namespace nemi
