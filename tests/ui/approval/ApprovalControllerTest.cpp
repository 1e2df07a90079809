#include "ui/approval/ApprovalController.h"
#include "agent/ApprovalState.h"
#include "core/agent/ApprovalHold.h"
#include "platform/Announcer.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalCountdownView.h"
#include "ui/approval/ApprovalWindow.h"
#include "ui/approval/KeyHint.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/NemiToastPresenter.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/platform/FakeInputOrigin.h"
#include "support/platform/FakeKeyMonitoring.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nemi {
namespace {

using Source = InputOrigin::Source;

class RecordingAnnouncer final : public Announcer {
public:
    void announce(const QString& text) override { said.push_back(text); }
    std::vector<QString> said;
};

// What the controller did to one card's window.
struct WindowRecord {
    bool key = false;
    bool holdsApproval = false;
    int makeKey = 0;
    int closes = 0;
    int closedAtOnce = 0;
    std::unique_ptr<ApprovalCardView> card;
    std::function<void()> onCancel;
};

class FakeWindow final : public ApprovalWindow {
public:
    explicit FakeWindow(std::shared_ptr<WindowRecord> record)
        : record_(std::move(record))
    {
    }
    bool isKey() const override { return record_->key; }
    bool holdsApproval() const override { return record_->holdsApproval; }
    void makeKey() override { ++record_->makeKey; }
    void close() override { ++record_->closes; }
    void closeImmediately() override { ++record_->closedAtOnce; }

private:
    std::shared_ptr<WindowRecord> record_;
};

class ApprovalControllerTest : public ::testing::Test {
public:
    void SetUp() override { test::designApplication(); }

    void ask(const QString& risk = QStringLiteral("low"), bool computer = false)
    {
        controller.onDecision = [this](const QString& decision) { decisions.push_back(decision); };
        controller.ask(QStringLiteral("list_dir path=~/Documents"), risk, computer, 60);
    }

    WindowRecord& shown() { return *windows.back(); }

    test::TestDesign design;
    test::FakeKeyMonitoring keys;
    test::FakeInputOrigin origin;
    RecordingAnnouncer announcer;
    NemiToastPresenter toasts{design.context, [] { return QPoint(20, 20); }, [] { return false; }};
    std::vector<std::shared_ptr<WindowRecord>> windows;
    ApprovalController controller{{
        .design = design.context,
        .keys = keys,
        .origin = origin,
        .makeWindow =
            [this](std::unique_ptr<ApprovalCardView> card, std::function<void()> onCancel) {
                auto record = std::make_shared<WindowRecord>();
                card->show();
                record->card = std::move(card);
                record->onCancel = std::move(onCancel);
                windows.push_back(record);
                return std::make_unique<FakeWindow>(record);
            },
        .announcer = announcer,
        .toasts = toasts,
    }};
    std::vector<QString> decisions;
};

TEST_F(ApprovalControllerTest, TheRiskWordAndComputerUseDecideTheTierAndWhetherApproveNeedsARealClick)
{
    const QString clickSentence = QStringLiteral(
        " Approve needs a real mouse click. To say no with the keyboard, choose Review request in the Nemi menu.");
    const struct {
        const char* risk;
        bool computer;
        ApprovalTier tier;
        bool clickOnly;
        const char* opening;
    } cases[] = {
        {"high", false, ApprovalTier::high, true, "This one needs a careful yes."},
        {"High", false, ApprovalTier::normal, false, "Okay if I do this?"},
        {"low", true, ApprovalTier::normal, true, "Okay if I do this?"},
        {"low", false, ApprovalTier::normal, false, "Okay if I do this?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.risk + std::string(c.computer ? ", computer" : ""));
        ask(QString::fromLatin1(c.risk), c.computer);
        ASSERT_NE(controller.state(), nullptr);
        EXPECT_EQ(controller.state()->tier(), c.tier);
        EXPECT_EQ(controller.isClickOnly(), c.clickOnly);
        EXPECT_EQ(controller.card()->requiresClick(), c.clickOnly);
        // Only a card that Ctrl+Return can approve shows its key cap.
        EXPECT_EQ(controller.card()->approveKeyHint() == nullptr, c.clickOnly);
        const QString said = announcer.said.back();
        EXPECT_TRUE(said.startsWith(QString::fromLatin1(c.opening))) << said.toStdString();
        EXPECT_EQ(said.endsWith(clickSentence), c.clickOnly) << said.toStdString();
    }
}

TEST_F(ApprovalControllerTest, ANewAskReplacesTheCardAtOnceWithoutADecision)
{
    ask();
    ask(QStringLiteral("high"));
    ASSERT_EQ(windows.size(), 2U);
    EXPECT_EQ(windows[0]->closedAtOnce, 1);
    EXPECT_EQ(windows[0]->closes, 0);
    EXPECT_TRUE(decisions.empty());
    EXPECT_TRUE(controller.isShowingCard());
    // One monitor and one time-out, the new card's.
    EXPECT_EQ(keys.installed(), 1U);
    EXPECT_TRUE(origin.watching);
    design.timers.advance(std::chrono::seconds(60));
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("timeout")});
    EXPECT_FALSE(origin.watching);
}

// The card denies itself, and says so: the host tells the service the card
// timed out rather than that the person said no.
TEST_F(ApprovalControllerTest, NobodyAnsweringDeniesWithTheSignalAndTheToast)
{
    QSignalSpy timedOut(&controller, &ApprovalController::timedOut);
    ask();
    ApprovalCardView& card = *controller.card();
    design.timers.advance(std::chrono::milliseconds(59900));
    EXPECT_TRUE(decisions.empty());
    EXPECT_EQ(card.countdown().label(), QStringLiteral("Auto-deny in 1 s"));
    EXPECT_TRUE(card.countdown().isUrgent());

    design.timers.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(card.state().outcome(), ApprovalOutcome::timedOut);
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("timeout")});
    EXPECT_EQ(timedOut.count(), 1);
    ASSERT_TRUE(toasts.message().has_value());
    EXPECT_EQ(toasts.message()->text, QStringLiteral("Denied because there was no answer."));
    EXPECT_EQ(toasts.message()->systemImage, QStringLiteral("clock.fill"));
    EXPECT_EQ(toasts.message()->tone, NemiTone::warning);
    EXPECT_EQ(shown().closes, 1);
    EXPECT_FALSE(controller.isShowingCard());
    EXPECT_EQ(keys.installed(), 0U);
    EXPECT_EQ(card.countdown().fraction(), 0);
    EXPECT_EQ(card.countdown().label(), QStringLiteral("Auto-deny in 0 s"));

    // Later answers change nothing.
    shown().key = true;
    EXPECT_FALSE(keys.press(Qt::Key_Escape));
    card.denyButton().click();
    EXPECT_EQ(decisions.size(), 1U);
    EXPECT_EQ(timedOut.count(), 1);
}

TEST_F(ApprovalControllerTest, DismissWithdrawsTheCardUnansweredAndClosesAFadingOneAtOnce)
{
    ask();
    controller.dismiss();
    EXPECT_EQ(shown().closedAtOnce, 1);
    EXPECT_FALSE(controller.isShowingCard());
    design.timers.advance(std::chrono::seconds(61));
    EXPECT_TRUE(decisions.empty());

    ask();
    shown().key = true;
    EXPECT_TRUE(keys.press(Qt::Key_Escape));
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("deny")});
    EXPECT_EQ(shown().closes, 1);
    EXPECT_EQ(shown().closedAtOnce, 0);
    controller.dismiss();
    EXPECT_EQ(shown().closedAtOnce, 1);
    EXPECT_EQ(decisions.size(), 1U);
}

TEST_F(ApprovalControllerTest, KeysAnswerOnlyWhileThePanelIsKeyAndNeverForOurOwnInput)
{
    const auto control = Qt::ControlModifier;
    const struct {
        const char* name;
        bool clickOnly;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool panelIsKey;
        Source origin;
        const char* decision; // none when the key goes on unhandled
        bool held = false;    // the card holds Approve
    } cases[] = {
        {"Esc", false, Qt::Key_Escape, {}, true, Source::person, "deny"},
        {"Esc with Shift", false, Qt::Key_Escape, Qt::ShiftModifier, true, Source::person, "deny"},
        {"Esc while another window is key", false, Qt::Key_Escape, {}, false, Source::person, nullptr},
        {"our Esc", false, Qt::Key_Escape, {}, true, Source::ours, nullptr},
        {"Ctrl+Return", false, Qt::Key_Return, control, true, Source::person, "approve"},
        {"Ctrl+keypad Enter", false, Qt::Key_Enter, control | Qt::KeypadModifier, true, Source::person, "approve"},
        {"Ctrl+Shift+Return", false, Qt::Key_Return, control | Qt::ShiftModifier, true, Source::person, "approve"},
        {"Ctrl+Return of unknown origin", false, Qt::Key_Return, control, true, Source::unknown, "approve"},
        {"plain Return", false, Qt::Key_Return, {}, true, Source::person, nullptr},
        {"our Ctrl+Return", false, Qt::Key_Return, control, true, Source::ours, nullptr},
        {"Ctrl+Return while another window is key", false, Qt::Key_Return, control, false, Source::person, nullptr},
        {"Ctrl+Return on a click-only card", true, Qt::Key_Return, control, true, Source::person, nullptr},
        {"Esc on a click-only card", true, Qt::Key_Escape, {}, true, Source::person, "deny"},
        {"a letter", false, Qt::Key_A, control, true, Source::person, nullptr},
        // While the card holds Approve: Ctrl+Return is taken and refused,
        // with the notice why; no is no at once.
        {"Ctrl+Return while the card holds Approve", false, Qt::Key_Return, control, true, Source::person, nullptr,
            true},
        {"Esc while the card holds Approve", false, Qt::Key_Escape, {}, true, Source::person, "deny", true},
        {"our Ctrl+Return while the card holds Approve", false, Qt::Key_Return, control, true, Source::ours, nullptr,
            true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        decisions.clear();
        ask(QStringLiteral("low"), c.clickOnly);
        shown().key = c.panelIsKey;
        shown().holdsApproval = c.held;
        origin.key = c.origin;
        const bool refusedWhileHeld = c.held && !c.decision && c.origin == Source::person;
        EXPECT_EQ(keys.press(c.key, c.modifiers), c.decision != nullptr || refusedWhileHeld);
        if (c.decision) {
            EXPECT_EQ(decisions, std::vector<QString>{QString::fromLatin1(c.decision)});
        } else {
            EXPECT_TRUE(decisions.empty());
            EXPECT_EQ(controller.state()->clickNotice(),
                refusedWhileHeld ? std::optional(ApprovalHold::noticeText()) : std::nullopt);
        }
    }
}

TEST_F(ApprovalControllerTest, ApproveJudgesTheEventThatPressedIt)
{
    enum class Press { click, space, screenReader };
    const struct {
        const char* name;
        bool clickOnly;
        Press press;
        Source origin;
        bool approves;
        bool held = false; // the card holds Approve
    } cases[] = {
        {"a person's click", false, Press::click, Source::person, true},
        {"our click", false, Press::click, Source::ours, false},
        {"a person's Space", false, Press::space, Source::person, true},
        {"our Space", false, Press::space, Source::ours, false},
        {"a screen reader's press", false, Press::screenReader, Source::unknown, true},
        {"click-only: a person's click", true, Press::click, Source::person, true},
        {"click-only: a click of unknown origin", true, Press::click, Source::unknown, false},
        {"click-only: our click", true, Press::click, Source::ours, false},
        {"click-only: a person's Space", true, Press::space, Source::person, false},
        {"click-only: a screen reader's press", true, Press::screenReader, Source::unknown, false},
        // While the card holds Approve nothing approves; what needs a real
        // click is told so first.
        {"held: a person's click", false, Press::click, Source::person, false, true},
        {"held: a person's Space", false, Press::space, Source::person, false, true},
        {"held: a screen reader's press", false, Press::screenReader, Source::unknown, false, true},
        {"held, click-only: a person's click", true, Press::click, Source::person, false, true},
        {"held, click-only: a person's Space", true, Press::space, Source::person, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        decisions.clear();
        announcer.said.clear();
        ask(QStringLiteral("low"), c.clickOnly);
        shown().holdsApproval = c.held;
        origin.mouse = c.origin;
        origin.key = c.origin;
        NemiPillButton& approve = controller.card()->approveButton();
        ApprovalState& state = *controller.state();
        QSignalSpy notices(&state, &ApprovalState::clickNoticeChanged);
        switch (c.press) {
        case Press::click:
            QTest::mouseClick(&approve, Qt::LeftButton, {}, approve.visualRect().center().toPoint());
            break;
        case Press::space:
            approve.setFocus();
            QTest::keyClick(&approve, Qt::Key_Space);
            break;
        case Press::screenReader:
            approve.click();
            break;
        }
        if (c.approves) {
            EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("approve")});
            EXPECT_EQ(state.outcome(), ApprovalOutcome::approved);
            continue;
        }
        // Refused: the card says why, once for the press, and keeps waiting.
        const bool onlyHeld = c.held && (!c.clickOnly || c.press == Press::click);
        const QString why = onlyHeld ? ApprovalHold::noticeText()
                                     : QStringLiteral("That needs a real mouse click. Nothing was approved.");
        EXPECT_TRUE(decisions.empty());
        EXPECT_FALSE(state.outcome().has_value());
        EXPECT_EQ(notices.count(), 1);
        EXPECT_EQ(state.clickNotice(), why);
        EXPECT_EQ(announcer.said.back(), why);
        EXPECT_TRUE(controller.card()->clickNotice().isVisibleTo(controller.card()));
        EXPECT_TRUE(controller.isShowingCard());
    }
}

TEST_F(ApprovalControllerTest, AnAnsweredCardShowsItsOutcomeWithItsButtonsOff)
{
    const struct {
        const char* name;
        std::function<void(ApprovalControllerTest&)> answer;
        const char* chip;
        NemiExpression expression;
    } cases[] = {
        {"approved", [](ApprovalControllerTest& t) { t.controller.card()->approveButton().click(); }, "Approved",
            NemiExpression::delighted},
        {"denied", [](ApprovalControllerTest& t) { t.controller.card()->denyButton().click(); }, "Denied",
            NemiExpression::sleepy},
        {"timed out", [](ApprovalControllerTest& t) { t.design.timers.advance(std::chrono::seconds(60)); }, "No answer",
            NemiExpression::sleepy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ask();
        ApprovalCardView& card = *controller.card();
        EXPECT_EQ(card.chip().title(), QStringLiteral("Needs your OK"));
        EXPECT_EQ(card.mark().expression(), NemiExpression::thinking);
        c.answer(*this);
        QCoreApplication::processEvents();
        EXPECT_EQ(card.chip().title(), QString::fromLatin1(c.chip));
        EXPECT_EQ(card.mark().expression(), c.expression);
        EXPECT_FALSE(card.approveButton().isEnabled());
        EXPECT_FALSE(card.denyButton().isEnabled());
    }
    ask(QStringLiteral("high"));
    EXPECT_EQ(controller.card()->chip().title(), QStringLiteral("High risk"));
    EXPECT_EQ(controller.card()->mark().expression(), NemiExpression::worried);
    EXPECT_EQ(controller.card()->approveButton().pillStyle().role, NemiPillRole::destructive);
}

TEST_F(ApprovalControllerTest, AReviewRequestGivesTheCardTheKeyboardAndItsDenyButtonTheFocus)
{
    controller.requestFocus();
    ask();
    controller.requestFocus();
    EXPECT_EQ(shown().makeKey, 1);
    EXPECT_EQ(controller.state()->focusRequests(), 1);
    controller.card()->approveButton().setFocus();
    controller.requestFocus();
    EXPECT_EQ(controller.state()->focusRequests(), 2);
    EXPECT_EQ(controller.card()->focusWidget(), &controller.card()->denyButton());
}

} // namespace
} // namespace nemi
