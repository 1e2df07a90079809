// Computer use's approval card on a private X server, the test playing the
// window manager: where it stands, that only a person's click approves, the
// keys it takes and ignores, its time-out and a newer card. Input goes
// through XTest; a watch the test sets says whether XTest input is ours.

#include "core/agent/ApprovalHold.h"
#include "core/computer/ComputerCard.h"
#include "platform/QtKeyMonitoring.h"
#include "platform/linux/X11InputOrigin.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11WindowShaper.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/computer/ComputerCardController.h"
#include "ui/computer/ComputerCardView.h"
#include "ui/design/NemiKeyPanel.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include "support/design/StillPicture.h"
#include "support/design/TestDesign.h"
#include "support/overlay/ForeignWindows.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/platform/FakeSyntheticEvents.h"
#include "support/platform/FakeXTestWatch.h"
#include "support/platform/RecordingAnnouncer.h"
#include "ui/approval/ArrivedInput.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <functional>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <gtest/gtest.h>

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

constexpr std::uint32_t returnKey = 0xFF0D;
constexpr std::uint32_t keypadEnter = 0xFF8D;
constexpr std::uint32_t escapeKey = 0xFF1B;
constexpr std::uint32_t spaceKey = 0x20;

ComputerCard cardOf(ComputerCard::Kind kind)
{
    switch (kind) {
    case ComputerCard::Kind::lease:
        return ComputerCard{.kind = kind,
            .title = QStringLiteral("Nemi wants to use Text Editor"),
            .request = QStringLiteral("Write a short note to Ana about Friday's lunch and save it in Documents"),
            .detail = QStringLiteral("It will look at the screen and use the mouse and keyboard while this task "
                                     "runs. You can stop it at any time with the Stop button or "
                                     "Ctrl+Alt+Super+period."),
            .disclosure = QStringLiteral("Screenshots of this task are sent to an AI provider."),
            .approveLabel = QStringLiteral("Allow"),
            .denyLabel = QStringLiteral("Deny")};
    case ComputerCard::Kind::extend:
        return ComputerCard{.kind = kind,
            .title = QStringLiteral("Nemi wants to go to example.com"),
            .request = QStringLiteral("Find the opening hours of the library"),
            .detail = QStringLiteral("This is a site the task has not used yet."),
            .approveLabel = QStringLiteral("Allow"),
            .denyLabel = QStringLiteral("Deny")};
    case ComputerCard::Kind::commit:
        break;
    }
    return ComputerCard{.kind = ComputerCard::Kind::commit,
        .title = QStringLiteral("Nemi wants to click \u201CSend\u201D"),
        .request = QStringLiteral("Reply to Ana that Friday works"),
        .detail = QStringLiteral("In Mail."),
        .reason = QStringLiteral("This looks like it will send."),
        .approveLabel = QStringLiteral("Approve"),
        .denyLabel = QStringLiteral("Deny")};
}

// A crop of a window with a Send button, marked as the session marks it.
QImage sendCrop()
{
    QImage image(720, 440, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF4, 0xF6));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x35, 0x84, 0xE4));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(280, 180, 160, 64), 12, 12);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(QRectF(280, 180, 160, 64), Qt::AlignCenter, QStringLiteral("Send"));
    painter.setPen(QPen(QColor(0xE0, 0x1B, 0x24), 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(360, 212), 30, 30);
    return image;
}

class ComputerCardWindowTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::X11Test::SetUp());
        xtest = X11SyntheticEvents::open(session().displayName().toUtf8());
        ASSERT_NE(xtest, nullptr);
        auto owned = std::make_unique<test::FakeXTestWatch>();
        watch = owned.get();
        origin = X11InputOrigin::openForQt(marker, std::move(owned));
        ASSERT_NE(origin, nullptr);
        keys = std::make_unique<QtKeyMonitoring>();
        seen = std::make_unique<test::ArrivedInput>();
        controller = std::make_unique<ComputerCardController>(ComputerCardController::Parts{
            .design = design.context,
            .shaper = shaper,
            .compositor = nullptr,
            .keys = *keys,
            .origin = *origin,
            .announcer = announcer,
        });
        // The panel only fades in.
        design.accessibility.reduces = true;
        actAsAPerson();
        X11Probe::movePointer(display(), QPoint(20, 20));
        XSync(display(), False);
    }

    void TearDown() override
    {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        origin.reset();
        keys.reset();
        seen.reset();
    }

    // XTest input counts as a person's, or as the program's own.
    void actAsAPerson() { watch->everyDeviceIsXTest = false; }
    void actAsOurselves() { watch->everyDeviceIsXTest = true; }

    ApprovalPanel& show(const ComputerCard& card, const QImage& image = {})
    {
        controller->present(card, image, [this](CardAnswer answer) { answers.push_back(answer); });
        design.timers.advance(std::chrono::milliseconds(300));
        ApprovalPanel* panel = controller->panel();
        EXPECT_NE(panel, nullptr);
        EXPECT_TRUE(processEventsUntil([&] { return panel->windowHandle()->isExposed(); }));
        XSync(display(), False);
        return *panel;
    }

    QPoint centreOf(const QWidget& widget) const { return widget.mapToGlobal(widget.rect().center()); }

    // Clicks through XTest and waits until the release has reached the program.
    void click(QPoint at)
    {
        EXPECT_TRUE(movePointerOver(at)) << "no window of the program under the pointer";
        const int before = seen->buttons;
        X11Probe::click(display(), at);
        EXPECT_TRUE(processEventsUntil([&] { return seen->buttons > before; }));
    }

    // Presses a key through XTest and waits until the press has reached the
    // program, or only a moment when no window of it has the keyboard. Not
    // the release: Esc closes the card on its press, and the release may
    // then come to a window already gone.
    void press(std::uint32_t key, bool reachesUs = true)
    {
        const int before = seen->keyPresses;
        ASSERT_TRUE(xtest->key(key, true));
        ASSERT_TRUE(xtest->key(key, false));
        if (reachesUs) {
            EXPECT_TRUE(processEventsUntil([&] { return seen->keyPresses > before; }));
        } else {
            XSync(display(), False);
            // The wait is the check the caller makes: a press that came
            // would have reached the program within it.
            processEventsUntil([&] { return seen->keyPresses > before; }, 100);
        }
    }

    // A person's click on the card's paper gives it the keyboard.
    void focusCard(ApprovalPanel& panel)
    {
        actAsAPerson();
        click(panel.mapToGlobal(QPoint(panel.width() / 2, 12)));
        EXPECT_TRUE(processEventsUntil([&] { return QGuiApplication::focusWindow() == panel.windowHandle(); }));
    }

    void keepShot(const ApprovalPanel& panel, const QString& name)
    {
        const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            return;
        }
        // As the server shows it, once it stands still there.
        const QRect area = panel.frameGeometry().adjusted(-16, -16, 16, 16);
        test::processEventsUntilStill([&] { return test::grabScreen(display(), area); });
        test::grabScreen(display(), area).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    test::TestDesign design;
    X11WindowShaper shaper;
    std::unique_ptr<QtKeyMonitoring> keys;
    test::FakeSyntheticEvents marker;
    test::FakeXTestWatch* watch = nullptr;
    std::unique_ptr<X11SyntheticEvents> xtest;
    std::unique_ptr<X11InputOrigin> origin;
    test::RecordingAnnouncer announcer;
    std::unique_ptr<test::ArrivedInput> seen;
    std::unique_ptr<ComputerCardController> controller;
    std::vector<CardAnswer> answers;
};

TEST_F(ComputerCardWindowTest, StandsInTheMiddleOfThePrimaryScreenOnEveryWorkspaceWithoutTakingTheKeyboard)
{
    ApprovalPanel& panel = show(cardOf(ComputerCard::Kind::lease));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel.width(), ComputerCardView::cardWidth);
    EXPECT_LE(std::abs(panel.geometry().center().x() - available.center().x()), 1);
    EXPECT_LT(std::abs(panel.geometry().center().y() - available.center().y()), available.height() / 5);
    EXPECT_EQ(X11Probe::cardinal(display(), panel.winId(), "_NET_WM_DESKTOP"), 0xFFFFFFFFul);
    EXPECT_NE(QGuiApplication::focusWindow(), panel.windowHandle()) << "shown, never given the keyboard";
    // No compositor: the window shows only its paper.
    EXPECT_FALSE(X11Probe::boundingRegion(display(), panel.winId()).empty());
}

TEST_F(ComputerCardWindowTest, OnlyAPersonsClickApprovesAndAnythingElseShowsTheNotice)
{
    ApprovalPanel& panel = show(cardOf(ComputerCard::Kind::commit));
    ComputerCardView& view = *controller->view();
    EXPECT_EQ(view.approveButton().pillStyle().role, NemiPillRole::destructive);

    // Our own click.
    actAsOurselves();
    click(centreOf(view.approveButton()));
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(view.notice()->isVisibleTo(&view));
    EXPECT_EQ(view.notice()->text(), QStringLiteral("That needs a real mouse click. Nothing was approved."));
    EXPECT_EQ(announcer.said, QStringList{ComputerCardController::clickNoticeText()});
    EXPECT_TRUE(processEventsUntil([&] { return panel.height() == view.fittingHeight(); })) << "grown for the notice";

    // Space on the focused button, from a person's keyboard.
    focusCard(panel);
    view.approveButton().setFocus();
    press(spaceKey);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(announcer.said.size(), 2);

    // A person's click, once Approve has stood still a moment below the
    // notice.
    actAsAPerson();
    design.timers.advance(ApprovalHold::span);
    click(centreOf(view.approveButton()));
    EXPECT_EQ(answers, std::vector{CardAnswer::approve});
    EXPECT_EQ(controller->panel(), nullptr);
}

// The card takes no approval until it has stood long enough to be read: a
// person's click 300 ms after it shows approves nothing, and the card says
// why and waits; the same click a moment later approves.
TEST_F(ComputerCardWindowTest, APersonsClickApprovesNothingUntilTheCardHasStoodAMoment)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString name = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(name.toStdString());
        design.system.set(scheme);
        announcer.said.clear();
        ApprovalPanel& panel = show(cardOf(ComputerCard::Kind::commit), sendCrop());
        ComputerCardView& view = *controller->view();
        const QPoint approveWas = centreOf(view.approveButton());
        click(approveWas);
        EXPECT_TRUE(answers.empty());
        ASSERT_TRUE(view.notice()->isVisibleTo(&view));
        EXPECT_EQ(view.notice()->text(), ApprovalHold::noticeText());
        EXPECT_EQ(announcer.said, QStringList{ApprovalHold::noticeText()});
        EXPECT_TRUE(processEventsUntil([&] { return panel.height() == view.fittingHeight(); }));
        EXPECT_TRUE(processEventsUntil([&] { return centreOf(view.approveButton()) != approveWas; }))
            << "the notice comes above Approve";
        keepShot(panel, QStringLiteral("computer-card-held-") + name);

        // Approve moved down: it stands still a moment first.
        design.timers.advance(ApprovalHold::span);
        click(centreOf(view.approveButton()));
        EXPECT_EQ(answers, std::vector{CardAnswer::approve});
        answers.clear();
    }
}

// Another program moving, resizing or restacking the card starts its hold
// again, as the card sees it in its own configure events: the card moved so
// that Approve comes under the person's resting pointer, grown at its
// bottom so that Approve stays put, or lowered below a window beside it. A
// person's click 50 ms later approves nothing and the card says why; once
// the card has stood a moment, a click approves.
TEST_F(ComputerCardWindowTest, ACardAnotherProgramMovesResizesOrRestacksHoldsApproveAgain)
{
    test::ForeignWindows other(session().displayName().toLocal8Bit());
    ASSERT_TRUE(other.isOpen());
    // Beside where the card stands, so the card lowered below it stays in sight.
    const unsigned long beside = other.create({0, 0, 120, 120}, {.overrideRedirect = true});
    XSync(other.display(), False);
    const QPoint resting(1500, 900);
    const struct {
        const char* what;
        std::function<void(ApprovalPanel&)> change;
    } cases[] = {
        {"moved under the resting pointer",
            [&](ApprovalPanel& panel) {
                const QPoint approve = centreOf(controller->view()->approveButton());
                const QPoint to = panel.pos() + resting - approve;
                XMoveWindow(other.display(), panel.winId(), to.x(), to.y());
            }},
        {"grown at its bottom",
            [&](ApprovalPanel& panel) {
                XResizeWindow(other.display(), panel.winId(), static_cast<unsigned>(panel.width()),
                    static_cast<unsigned>(panel.height() + 40));
            }},
        {"lowered below another window", [&](ApprovalPanel& panel) { XLowerWindow(other.display(), panel.winId()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        announcer.said.clear();
        ApprovalPanel& panel = show(cardOf(ComputerCard::Kind::commit));
        ComputerCardView& view = *controller->view();
        design.timers.advance(ApprovalHold::span);
        ASSERT_FALSE(panel.holdsApproval()) << "read, and standing still";
        X11Probe::movePointer(display(), resting);

        c.change(panel);
        XSync(other.display(), False);
        EXPECT_TRUE(processEventsUntil([&] { return panel.holdsApproval(); })) << "the card heard of the change";
        design.timers.advance(std::chrono::milliseconds(50));
        const QPoint approve = centreOf(view.approveButton());
        click(approve);
        EXPECT_TRUE(answers.empty());
        ASSERT_TRUE(view.notice()->isVisibleTo(&view));
        EXPECT_EQ(view.notice()->text(), ApprovalHold::noticeText());
        EXPECT_EQ(announcer.said, QStringList{ApprovalHold::noticeText()});

        // The notice came above Approve, which moved down: a moment after it
        // stood still, the click approves.
        EXPECT_TRUE(processEventsUntil([&] { return centreOf(view.approveButton()) != approve; }));
        design.timers.advance(ApprovalHold::span);
        click(centreOf(view.approveButton()));
        EXPECT_EQ(answers, std::vector{CardAnswer::approve});
        answers.clear();
    }
    other.destroy(beside);
}

// Another program's window over the card holds Approve as it holds the
// approval card's: one taken away under the person's resting pointer has
// the click 50 ms later refused, one that passes clicks through left over
// Approve has every click refused; once nothing lies there, a moment later,
// a click approves.
TEST_F(ComputerCardWindowTest, AWindowOverApproveOrJustTakenAwayFromItHoldsApprove)
{
    test::ForeignWindows other(session().displayName().toLocal8Bit());
    ASSERT_TRUE(other.isOpen());
    ApprovalPanel& panel = show(cardOf(ComputerCard::Kind::commit));
    ComputerCardView& view = *controller->view();
    design.timers.advance(ApprovalHold::span);
    const QPoint approve = centreOf(view.approveButton());
    X11Probe::movePointer(display(), approve);
    const unsigned long cover = other.create(panel.frameGeometry(), {.overrideRedirect = true});
    XSync(other.display(), False);
    other.destroy(cover);
    XSync(other.display(), False);
    design.timers.advance(std::chrono::milliseconds(50));
    actAsAPerson();
    const int before = seen->buttons;
    X11Probe::click(display(), approve);
    EXPECT_TRUE(processEventsUntil([&] { return seen->buttons > before; }));
    EXPECT_TRUE(answers.empty()) << "a click meant for the window taken away";
    EXPECT_EQ(view.notice()->text(), ApprovalHold::noticeText());

    const QPoint now = centreOf(view.approveButton());
    const unsigned long clear = other.create(QRect(now - QPoint(20, 20), QSize(40, 40)), {.overrideRedirect = true});
    XShapeCombineRectangles(other.display(), clear, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XSync(other.display(), False);
    design.timers.advance(std::chrono::milliseconds(1500));
    click(now);
    EXPECT_TRUE(answers.empty()) << "the click passed through a window over Approve";
    other.destroy(clear);
    XSync(other.display(), False);
    EXPECT_TRUE(panel.holdsApproval()) << "it has only just gone";
    design.timers.advance(std::chrono::milliseconds(1500));
    click(centreOf(view.approveButton()));
    EXPECT_EQ(answers, std::vector{CardAnswer::approve});
}

// The chat bar had the keyboard when the person clicked the card: once the
// card goes, their typing goes on in the bar.
TEST_F(ComputerCardWindowTest, TheKeyboardGoesBackToOurPanelThatHadItWhenTheCardIsAnswered)
{
    NemiKeyPanel bar;
    bar.setGeometry(40, 40, 300, 60);
    bar.show();
    bar.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QGuiApplication::focusWindow() == bar.windowHandle(); }));

    show(cardOf(ComputerCard::Kind::lease));
    EXPECT_EQ(QGuiApplication::focusWindow(), bar.windowHandle()) << "the card shows without taking it";
    design.timers.advance(ApprovalHold::span);
    click(centreOf(controller->view()->approveButton()));
    ASSERT_EQ(answers, std::vector{CardAnswer::approve});
    EXPECT_TRUE(processEventsUntil([&] { return QGuiApplication::focusWindow() == bar.windowHandle(); }))
        << "the keyboard is back in the bar";

    // Denied by a person's click on its paper, then its button.
    ApprovalPanel& second = show(cardOf(ComputerCard::Kind::commit));
    focusCard(second);
    click(centreOf(controller->view()->denyButton()));
    EXPECT_EQ(answers.back(), CardAnswer::deny);
    EXPECT_TRUE(processEventsUntil([&] { return QGuiApplication::focusWindow() == bar.windowHandle(); }));
}

TEST_F(ComputerCardWindowTest, EscDeniesOnlyFromAPersonWhileTheCardHasTheKeyboardAndReturnDoesNothing)
{
    ApprovalPanel& panel = show(cardOf(ComputerCard::Kind::lease));
    EXPECT_EQ(controller->view()->approveButton().pillStyle().role, NemiPillRole::primary);
    // Not clicked into yet: Esc goes elsewhere.
    press(escapeKey, false);
    EXPECT_TRUE(answers.empty());

    focusCard(panel);
    for (const std::uint32_t key : {returnKey, keypadEnter}) {
        press(key);
    }
    actAsOurselves();
    press(escapeKey);
    EXPECT_TRUE(answers.empty()) << "Return, Enter and our own Esc answer nothing";

    actAsAPerson();
    press(escapeKey);
    EXPECT_EQ(answers, std::vector{CardAnswer::deny});
    EXPECT_EQ(controller->panel(), nullptr);
}

TEST_F(ComputerCardWindowTest, ACardLeftAloneTimesOutAReplacedOneIsDeniedAndADismissedOneAnswersNothing)
{
    ComputerCard quick = cardOf(ComputerCard::Kind::extend);
    quick.timeout = 2;
    show(quick);
    design.timers.advance(std::chrono::milliseconds(1500));
    EXPECT_TRUE(answers.empty());
    design.timers.advance(std::chrono::milliseconds(600));
    EXPECT_EQ(answers, std::vector{CardAnswer::timedOut}) << "nobody said no";
    EXPECT_EQ(controller->panel(), nullptr);

    answers.clear();
    QPointer<ApprovalPanel> first = &show(cardOf(ComputerCard::Kind::lease));
    ApprovalPanel& second = show(cardOf(ComputerCard::Kind::commit));
    EXPECT_EQ(answers, std::vector{CardAnswer::deny}) << "the first card, before the second showed";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_TRUE(second.isVisible());

    controller->dismiss();
    controller->dismiss();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(controller->panel(), nullptr);
}

TEST_F(ComputerCardWindowTest, TheThreeKindsOfCardLightAndDark)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        design.system.set(scheme);
        const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QImage desktop(560, 350, QImage::Format_RGB32);
        desktop.fill(QColor(0x24, 0x1F, 0x31));
        keepShot(show(cardOf(ComputerCard::Kind::lease), desktop), QStringLiteral("computer-card-lease") + suffix);
        keepShot(show(cardOf(ComputerCard::Kind::extend)), QStringLiteral("computer-card-extend") + suffix);
        ApprovalPanel& commit = show(cardOf(ComputerCard::Kind::commit), sendCrop());
        actAsOurselves();
        click(centreOf(controller->view()->approveButton()));
        keepShot(commit, QStringLiteral("computer-card-commit") + suffix);
        EXPECT_TRUE(controller->view()->picture()->height() <= ComputerCardView::pictureHeight);
        controller->dismiss();
        // A step the tool policy asked about too: one card says both.
        const ComputerCard both = ComputerCard::compose({
            .decision = GuardDecision{GuardVerdict::ask, RiskTier::t2, GuardScope::once(), GuardReason::executableFile,
                std::nullopt, QStringLiteral("downloads.test")},
            .action = GuardedAction{GuardedAction::OpenURL{QStringLiteral("https://downloads.test/setup.exe")}},
            .appName = QStringLiteral("Firefox ESR"),
            .intent = QStringLiteral("Get the installer from downloads.test"),
            .policyReason = QStringLiteral("That link downloads a program or installer."),
        });
        keepShot(show(both, desktop), QStringLiteral("computer-card-one-question") + suffix);
        controller->dismiss();
    }
}

} // namespace
} // namespace nemi
