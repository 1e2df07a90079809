#include "ui/approval/ApprovalPanel.h"
#include "agent/ApprovalState.h"
#include "core/agent/ApprovalHold.h"
#include "platform/Announcer.h"
#include "platform/QtKeyMonitoring.h"
#include "platform/linux/X11InputOrigin.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11WindowShaper.h"
#include "platform/linux/X11XTestWatch.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalController.h"
#include "ui/approval/ApprovalCountdownView.h"
#include "ui/approval/KeyHint.h"
#include "ui/approval/RevealBox.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/NemiToastPresenter.h"

#include "support/design/PixelProbe.h"
#include "ui/approval/ArrivedInput.h"
#include "support/design/TestDesign.h"
#include "support/overlay/ForeignWindows.h"
#include "support/overlay/OtherProgramInput.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/platform/FakeSyntheticEvents.h"
#include "support/platform/FakeXTestWatch.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

constexpr std::uint32_t controlKey = 0xFFE3; // Control_L
constexpr std::uint32_t returnKey = 0xFF0D;
constexpr std::uint32_t keypadEnter = 0xFF8D;
constexpr std::uint32_t escapeKey = 0xFF1B;
constexpr std::uint32_t spaceKey = 0x20;

class QuietAnnouncer final : public Announcer {
public:
    void announce(const QString&) override {}
};

class ApprovalPanelTest : public test::X11Test {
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
        // Both watch the application, which exists from here on.
        keys = std::make_unique<QtKeyMonitoring>();
        seen = std::make_unique<test::ArrivedInput>();
        controller = std::make_unique<ApprovalController>(ApprovalController::Parts{
            .design = design.context,
            .keys = *keys,
            .origin = *origin,
            .makeWindow = ApprovalPanelWindow::maker(design.context, shaper, nullptr),
            .announcer = announcer,
            .toasts = toasts,
        });
        // Quick entrances: the panel only fades in.
        design.accessibility.reduces = true;
        actAsAPerson();
        X11Probe::movePointer(display(), QPoint(200, 200));
        XSync(display(), False);
    }

    void TearDown() override
    {
        controller.reset();
        // Closed panels go now, while the clock they were drawn with still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        origin.reset();
        keys.reset();
        seen.reset();
    }

    // Input through XTest counts as a person's: the watch knows of no XTest.
    void actAsAPerson(bool markerUp = false)
    {
        watch->everyDeviceIsXTest = false;
        marker.sending = markerUp;
    }
    // Input through XTest is the program's own, as it is in use.
    void actAsOurselves() { watch->everyDeviceIsXTest = true; }

    // Lets the card stand long enough to be read: until then Approve takes
    // nothing.
    void letItBeRead() { design.timers.advance(ApprovalHold::span); }

    // Asks, and lets the panel come in on the design's clock.
    ApprovalPanel& ask(const QString& risk, bool computer, const QString& preview = QStringLiteral("list_dir path=~/Documents"))
    {
        ApprovalPanel& panel = askOnly(risk, computer, preview);
        design.timers.advance(std::chrono::milliseconds(300));
        EXPECT_EQ(panel.windowOpacity(), 1.0);
        EXPECT_EQ(panel.pos(), panel.target().topLeft());
        EXPECT_TRUE(processEventsUntil([&] { return panel.windowHandle()->isExposed(); }));
        XSync(display(), False);
        return panel;
    }
    ApprovalPanel& askOnly(const QString& risk, bool computer, const QString& preview = QStringLiteral("list_dir path=~/Documents"))
    {
        decisions.clear();
        controller->onDecision = [this](const QString& decision) { decisions.push_back(decision); };
        controller->ask(preview, risk, computer, 60);
        return *static_cast<ApprovalPanel*>(controller->card()->window());
    }

    // The harness plays the window manager: it gives the keyboard to a
    // window of another program, or to the panel as a click would.
    void focusElsewhere()
    {
        if (!other) {
            other = std::make_unique<test::ForeignWindows>(session().displayName().toUtf8());
            otherWindow = other->create(QRect(0, 0, 100, 100));
            XSync(other->display(), False);
        }
        XSetInputFocus(other->display(), otherWindow, RevertToParent, CurrentTime);
        XSync(other->display(), False);
        EXPECT_TRUE(processEventsUntil([] { return QGuiApplication::focusWindow() == nullptr; }));
    }
    void focusPanel()
    {
        if (other) {
            giveAFreshServerTime();
        }
        controller->requestFocus();
        EXPECT_TRUE(processEventsUntil([this] { return controller->card() && controller->card()->isKey(); }));
    }

    // Without a window manager the toolkit asks for the keyboard with the
    // last server time it has seen, and the server ignores a request older
    // than the focus change the other program made. The person's click that
    // asks for the card would bring a fresh time; a property change on the
    // panel, read back by our own connection, brings one here.
    void giveAFreshServerTime()
    {
        const Atom touched = XInternAtom(other->display(), "NEMI_TEST_TIME", False);
        SeenProperty seenProperty(touched);
        QCoreApplication::instance()->installNativeEventFilter(&seenProperty);
        const long value = 1;
        XChangeProperty(other->display(), controller->card()->window()->winId(), touched, XA_CARDINAL, 32,
            PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
        XSync(other->display(), False);
        EXPECT_TRUE(processEventsUntil([&] { return seenProperty.seen; }));
        QCoreApplication::instance()->removeNativeEventFilter(&seenProperty);
    }
    struct SeenProperty final : QAbstractNativeEventFilter {
        explicit SeenProperty(Atom watched) : atom(watched) {}
        bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
        {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                && reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == atom) {
                seen = true;
            }
            return false;
        }
        const Atom atom;
        bool seen = false;
    };

    // Presses keys through XTest, lets them go in reverse, and waits until
    // the last release has reached the program, or only until the server has
    // them when another program has the keyboard.
    void chord(std::initializer_list<std::uint32_t> keysyms, bool reachesUs = true)
    {
        const int before = seen->keys;
        for (const std::uint32_t key : keysyms) {
            ASSERT_TRUE(xtest->key(key, true));
        }
        for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it) {
            ASSERT_TRUE(xtest->key(*it, false));
        }
        if (reachesUs) {
            EXPECT_TRUE(processEventsUntil([&] { return seen->keys >= before + static_cast<int>(keysyms.size()); }));
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(seen->keys, before);
        }
    }

    // Moves the pointer onto Approve, as a hand would first, then clicks it;
    // once the panel has fitted a notice that came meanwhile.
    void clickApprove()
    {
        ApprovalCardView& card = *controller->card();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(processEventsUntil([&] { return card.window()->height() == card.fittingHeight(); }));
        NemiPillButton& approve = card.approveButton();
        const QPoint target = approve.mapToGlobal(approve.visualRect().center().toPoint());
        X11Probe::movePointer(display(), target);
        EXPECT_TRUE(processEventsUntil([&] { return approve.underMouse(); }));
        const int before = seen->buttons;
        X11Probe::click(display(), target);
        EXPECT_TRUE(processEventsUntil([&] { return seen->buttons > before; }));
    }

    // What the screen shows of the panel, kept for looking at when
    // NEMI_TEST_SHOTS names a folder.
    void keepShot(const ApprovalPanel& panel, const QString& name)
    {
        const QString folder = qEnvironmentVariable("NEMI_TEST_SHOTS");
        if (folder.isEmpty()) {
            return;
        }
        XSync(display(), False);
        test::grabScreen(display(), panel.frameGeometry()).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    test::TestDesign design;
    X11WindowShaper shaper;
    std::unique_ptr<QtKeyMonitoring> keys;
    test::FakeSyntheticEvents marker;
    test::FakeXTestWatch* watch = nullptr;
    std::unique_ptr<X11SyntheticEvents> xtest;
    std::unique_ptr<X11InputOrigin> origin;
    QuietAnnouncer announcer;
    NemiToastPresenter toasts{design.context, [] { return QPoint(200, 200); }, [] { return false; }};
    std::unique_ptr<ApprovalController> controller;
    std::unique_ptr<test::ForeignWindows> other;
    unsigned long otherWindow = 0;
    std::unique_ptr<test::ArrivedInput> seen;
    std::vector<QString> decisions;
};

TEST_F(ApprovalPanelTest, KeysAnswerANormalCardOnlyWhileItHasTheKeyboardAndOnlyAPersonsKeys)
{
    ApprovalPanel& panel = ask(QStringLiteral("low"), false);
    letItBeRead();
    ApprovalCardView& card = panel.card();
    // The screen under the pointer, a tenth above the middle of its visible frame.
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(panel.geometry().center().x(), visible.center().x(), 1);
    EXPECT_NEAR(panel.geometry().center().y(), visible.center().y() - 0.1 * visible.height(), 1);

    focusElsewhere();
    EXPECT_FALSE(card.denyKeyHint()->isVisible());
    EXPECT_FALSE(card.approveKeyHint()->isVisible());
    EXPECT_EQ(card.hintLine().text(),
        QStringLiteral("Click the card, or choose Review request in the Nemi menu, to use the keyboard."));
    chord({escapeKey}, false);
    EXPECT_TRUE(decisions.empty());

    focusPanel();
    EXPECT_TRUE(card.denyKeyHint()->isVisible());
    EXPECT_TRUE(card.approveKeyHint()->isVisible());
    EXPECT_EQ(card.approveKeyHint()->text(), QStringLiteral("Ctrl+\u21A9"));
    EXPECT_EQ(card.hintLine().text(), QStringLiteral("Ctrl+Return approves. Esc says no."));
    EXPECT_EQ(QApplication::focusWidget(), &card.denyButton());
    keepShot(panel, QStringLiteral("approval-normal-key"));
    chord({returnKey});
    EXPECT_TRUE(decisions.empty());
    chord({controlKey, returnKey});
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("approve")});

    ask(QStringLiteral("low"), false);
    letItBeRead();
    focusPanel();
    chord({controlKey, keypadEnter});
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("approve")});

    ask(QStringLiteral("low"), false);
    focusPanel();
    chord({escapeKey});
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("deny")});

    // A person's key while the program's own input is in flight may be ours.
    ask(QStringLiteral("low"), false);
    letItBeRead();
    focusPanel();
    actAsAPerson(true);
    chord({controlKey, returnKey});
    EXPECT_TRUE(decisions.empty());
    // Keys and clicks that XTest made are ours.
    actAsOurselves();
    chord({controlKey, returnKey});
    clickApprove();
    EXPECT_TRUE(decisions.empty());
    EXPECT_FALSE(controller->state()->outcome().has_value());
    // The click reached Approve and was turned down.
    EXPECT_TRUE(controller->state()->clickNotice().has_value());
    actAsAPerson();
    clickApprove();
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("approve")});
}

// A card takes no approval until it has stood long enough to be read, nor
// just after its Approve moved: a person's click 300 ms after it shows
// approves nothing, and the card says why and waits; the same click a
// moment later approves. Keys the same; and the details opening above
// Approve move it, so it holds again.
TEST_F(ApprovalPanelTest, ApproveTakesNothingUntilTheCardHasStoodAMomentNorJustAfterItMoved)
{
    const std::vector<QString> approved{QStringLiteral("approve")};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString name = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(name.toStdString());
        design.system.set(scheme);
        ApprovalPanel& panel = ask(QStringLiteral("high"), false);
        ApprovalCardView& card = panel.card();
        clickApprove();
        EXPECT_TRUE(decisions.empty());
        EXPECT_FALSE(card.state().outcome().has_value());
        EXPECT_EQ(card.state().clickNotice(), ApprovalHold::noticeText());
        EXPECT_TRUE(card.clickNotice().isVisibleTo(&card));
        design.timers.advance(std::chrono::milliseconds(150));
        QCoreApplication::processEvents();
        keepShot(panel, QStringLiteral("approval-held-") + name);

        letItBeRead();
        clickApprove();
        EXPECT_EQ(decisions, approved);
    }

    ApprovalPanel& panel = ask(QStringLiteral("low"), false);
    ApprovalCardView& card = panel.card();
    focusPanel();
    chord({controlKey, returnKey});
    EXPECT_TRUE(decisions.empty());
    EXPECT_EQ(card.state().clickNotice(), ApprovalHold::noticeText());

    letItBeRead();
    const QPoint approveWas = card.approveButton().mapToGlobal(QPoint(0, 0));
    card.state().setDetailsOpen(true);
    design.timers.advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(processEventsUntil([&] { return card.approveButton().mapToGlobal(QPoint(0, 0)) != approveWas; }))
        << "the details open above Approve";
    clickApprove();
    EXPECT_TRUE(decisions.empty()) << "Approve had only just moved";
    letItBeRead();
    chord({controlKey, returnKey});
    EXPECT_EQ(decisions, approved);
}

// Approve counts a person's click only when no other program's window has
// lain over it in the last second. A window over the whole card, taken away
// as the pointer rests on Approve (unmapped as a notification timing out
// is, destroyed, moved off), makes a click 50 ms later approve nothing: the
// card says why and waits; the same click 1.5 s after the card stands
// uncovered approves. A window that passes clicks through (an empty input
// region) lying over Approve has the click refused however long it has lain
// there. The program's own windows over the card (the cat's overlay, a
// toast) are no cover.
TEST_F(ApprovalPanelTest, ApproveTakesNoClickWhileOrJustAfterAnotherProgramsWindowLayOverIt)
{
    test::ForeignWindows others(session().displayName().toUtf8());
    ASSERT_TRUE(others.isOpen());
    const std::vector<QString> approved{QStringLiteral("approve")};
    const auto approveCentre = [&] {
        NemiPillButton& approve = controller->card()->approveButton();
        return approve.mapToGlobal(approve.visualRect().center().toPoint());
    };
    // A person's click at once, the pointer resting where it is.
    const auto clickAtOnce = [&] {
        const int before = seen->buttons;
        X11Probe::click(display(), approveCentre());
        EXPECT_TRUE(processEventsUntil([&] { return seen->buttons > before; }));
    };

    const struct {
        const char* what;
        std::function<void(unsigned long)> takeAway;
    } goings[] = {
        {"unmapped", [&](unsigned long window) { XUnmapWindow(others.display(), window); }},
        {"destroyed", [&](unsigned long window) { others.destroy(window); }},
        {"moved off", [&](unsigned long window) { XMoveWindow(others.display(), window, 0, 0); }},
    };
    for (const auto& going : goings) {
        SCOPED_TRACE(going.what);
        ApprovalPanel& panel = ask(QStringLiteral("high"), false);
        letItBeRead();
        X11Probe::movePointer(display(), approveCentre());
        const unsigned long cover = others.create(panel.frameGeometry(), {.overrideRedirect = true});
        XSync(others.display(), False);
        going.takeAway(cover);
        XSync(others.display(), False);
        design.timers.advance(std::chrono::milliseconds(50));
        clickAtOnce();
        EXPECT_TRUE(decisions.empty()) << "a click meant for the window that lay there";
        EXPECT_EQ(controller->state()->clickNotice(), ApprovalHold::noticeText());
        design.timers.advance(std::chrono::milliseconds(1500));
        clickApprove();
        EXPECT_EQ(decisions, approved) << "1.5 s after the card stands uncovered";
    }

    // A window that passes clicks through, left over Approve: on a
    // high-risk card, and on the card that asks to use the computer.
    for (const bool computer : {false, true}) {
        SCOPED_TRACE(computer ? "the computer-use card" : "a high-risk card");
        ApprovalPanel& panel = ask(computer ? QStringLiteral("low") : QStringLiteral("high"), computer);
        const QRect approveOnScreen(
            controller->card()->approveButton().mapToGlobal(QPoint(0, 0)), controller->card()->approveButton().size());
        const unsigned long clear
            = others.create(approveOnScreen.adjusted(-10, -10, 10, 10), {.overrideRedirect = true});
        XShapeCombineRectangles(others.display(), clear, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
        XSync(others.display(), False);
        letItBeRead();
        design.timers.advance(std::chrono::milliseconds(1500));
        clickApprove();
        EXPECT_TRUE(decisions.empty()) << "the click passed through a window over Approve";
        EXPECT_EQ(controller->state()->clickNotice(), ApprovalHold::noticeText());
        // Beside Approve it covers nothing of it.
        XMoveWindow(others.display(), clear, approveOnScreen.right() + 20, approveOnScreen.top());
        XSync(others.display(), False);
        EXPECT_TRUE(panel.holdsApproval()) << "it has only just gone";
        design.timers.advance(std::chrono::milliseconds(1500));
        clickApprove();
        EXPECT_EQ(decisions, approved) << "once it lies beside Approve";
        others.destroy(clear);
        XSync(others.display(), False);
    }

    // The program's own window over the card, taking no clicks, as the
    // cat's overlay lies over everything.
    ask(QStringLiteral("high"), false);
    QWidget own;
    own.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput);
    own.setGeometry(controller->card()->window()->frameGeometry());
    own.show();
    own.raise();
    ASSERT_TRUE(processEventsUntil([&] { return own.windowHandle()->isExposed(); }));
    XSync(display(), False);
    letItBeRead();
    clickApprove();
    EXPECT_EQ(decisions, approved) << "our own window is no cover";
}

// A person's click on the card, while another program's window had the
// keyboard, gives the card the keyboard; as the card goes, that window has
// it back, not the bare screen.
TEST_F(ApprovalPanelTest, ACardClickedAwayFromAnotherProgramGivesItTheKeyboardBackAsItGoes)
{
    const auto focus = [this] {
        Window window = None;
        int revert = 0;
        XGetInputFocus(display(), &window, &revert);
        return window;
    };
    ApprovalPanel& panel = ask(QStringLiteral("low"), false);
    letItBeRead();
    const QPointer<ApprovalPanel> shown(&panel);
    focusElsewhere();
    clickApprove();
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("approve")});
    EXPECT_TRUE(processEventsUntil([&] { return focus() == otherWindow; })) << "the card kept the keyboard";
    design.timers.advance(std::chrono::seconds(2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "the card went";
    EXPECT_EQ(focus(), otherWindow);
}

TEST_F(ApprovalPanelTest, ApproveOnAClickOnlyCardTakesOnlyAPersonsClick)
{
    for (const auto& [risk, computer] : {std::pair(QStringLiteral("low"), true), std::pair(QStringLiteral("high"), false)}) {
        SCOPED_TRACE(risk.toStdString());
        ask(risk, computer);
        letItBeRead();
        ApprovalCardView& card = *controller->card();
        focusPanel();
        EXPECT_EQ(card.approveKeyHint(), nullptr);
        EXPECT_EQ(card.hintLine().text(), QStringLiteral("Approve needs a click for this one. Esc says no."));
        chord({controlKey, returnKey});
        EXPECT_TRUE(decisions.empty());
        EXPECT_FALSE(card.state().clickNotice().has_value());

        QSignalSpy notices(&card.state(), &ApprovalState::clickNoticeChanged);
        card.approveButton().setFocus();
        chord({spaceKey});
        EXPECT_EQ(notices.count(), 1);
        EXPECT_EQ(card.window()->height(), card.fittingHeight());
        design.timers.advance(std::chrono::milliseconds(150));
        QCoreApplication::processEvents();
        keepShot(static_cast<ApprovalPanel&>(*card.window()), QStringLiteral("approval-notice-") + risk);
        EXPECT_FALSE(card.state().outcome().has_value());

        actAsOurselves();
        clickApprove();
        EXPECT_TRUE(decisions.empty());
        EXPECT_EQ(notices.count(), 2);
        actAsAPerson();
        clickApprove();
        EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("approve")});
    }
}

TEST_F(ApprovalPanelTest, AnotherProgramsXTestInputApprovesNothingWhateverDeviceItNames)
{
    const std::unique_ptr<X11XTestWatch> serversWatch = X11XTestWatch::open(session().displayName().toUtf8());
    ASSERT_NE(serversWatch, nullptr);
    watch->server = serversWatch.get();
    test::OtherProgramInput program(session().displayName().toUtf8());
    ASSERT_TRUE(program.isOpen());

    ask(QStringLiteral("low"), true);
    letItBeRead();
    ApprovalState& state = controller->card()->state();
    QSignalSpy notices(&state, &ApprovalState::clickNoticeChanged);
    const auto clickApproveAs = [&](const std::function<void(QPoint)>& click) {
        NemiPillButton& approve = controller->card()->approveButton();
        const int before = seen->buttons;
        click(approve.mapToGlobal(approve.visualRect().center().toPoint()));
        EXPECT_TRUE(processEventsUntil([&] { return seen->buttons > before; }));
    };
    clickApproveAs([&](QPoint at) { program.clickAs("Xvfb mouse", at); });
    EXPECT_TRUE(decisions.empty()) << "a click in the name of the server's mouse";
    EXPECT_EQ(notices.count(), 1);
    ASSERT_TRUE(program.takeAMasterOfItsOwn("Spy"));
    clickApproveAs([&](QPoint at) {
        program.click(at);
        program.dropItsMaster();
    });
    EXPECT_TRUE(decisions.empty()) << "a click through the XTest pointer of a master of its own, gone at once";
    EXPECT_EQ(notices.count(), 2);
    EXPECT_FALSE(state.outcome().has_value());

    // Nor do keys in the name of the server's keyboard approve a card that
    // keys may answer.
    ask(QStringLiteral("low"), false);
    letItBeRead();
    focusPanel();
    const int before = seen->keys;
    program.typeAs("Xvfb keyboard", {controlKey, returnKey});
    EXPECT_TRUE(processEventsUntil([&] { return seen->keys >= before + 2; }));
    EXPECT_TRUE(decisions.empty());
}

// A program may send the card presses and keys of its own (XSendEvent),
// dated with the times of a person's input that XI2's raw events tell every
// program of, or with fresh ones: none of them approves, not even where the
// person's own click, as the watch takes it, would.
TEST_F(ApprovalPanelTest, PressesAndKeysAProgramSendsTheCardApproveNothingWhateverTheirTimes)
{
    test::OtherProgramInput sender(session().displayName().toUtf8());
    ASSERT_TRUE(sender.isOpen());
    sender.watchRawInput();
    // Another window of the program, where the person clicks and types.
    QWidget elsewhere;
    elsewhere.setGeometry(700, 500, 120, 120);
    elsewhere.show();
    ASSERT_TRUE(processEventsUntil([&] { return elsewhere.windowHandle() && elsewhere.windowHandle()->isExposed(); }));
    const QPoint there = elsewhere.geometry().center();

    enum class Input { click, ctrlReturn, space };
    const struct {
        const char* name;
        QString risk;
        Input input;
        bool persons; // the times of the person's own input, else fresh ones
        bool flood = false; // behind more sent presses than are kept
    } cases[] = {
        {"a click at Approve with a person's times, on a card that needs a click", QStringLiteral("high"),
            Input::click, true},
        {"a click at Approve with fresh times, on a card that needs a click", QStringLiteral("high"), Input::click,
            false},
        {"a click at Approve with a person's times", QStringLiteral("low"), Input::click, true},
        {"a click at Approve with fresh times", QStringLiteral("low"), Input::click, false},
        {"Ctrl+Return with a person's times", QStringLiteral("low"), Input::ctrlReturn, true},
        {"Ctrl+Return with fresh times", QStringLiteral("low"), Input::ctrlReturn, false},
        {"Space on Approve with a person's times", QStringLiteral("low"), Input::space, true},
        {"Space on Approve with fresh times", QStringLiteral("low"), Input::space, false},
        {"a click at Approve with a person's times, then many more sent presses", QStringLiteral("high"),
            Input::click, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ask(c.risk, false);
        letItBeRead();
        ApprovalCardView& card = *controller->card();
        const unsigned long panel = card.window()->winId();
        sender.rawInput();

        // The person's input, elsewhere; the times that come of it.
        std::vector<test::OtherProgramInput::Raw> persons;
        if (c.input == Input::click) {
            const int before = seen->buttons;
            X11Probe::click(display(), there);
            ASSERT_TRUE(processEventsUntil([&] { return seen->buttons > before; }));
        } else {
            elsewhere.activateWindow();
            ASSERT_TRUE(processEventsUntil([&] { return elsewhere.isActiveWindow(); }));
            if (c.input == Input::space) {
                chord({spaceKey});
            } else {
                chord({controlKey, returnKey});
            }
            focusPanel();
            if (c.input == Input::space) {
                card.approveButton().setFocus();
            }
        }
        for (const test::OtherProgramInput::Raw& raw : sender.rawInput()) {
            persons.push_back(raw);
        }
        ASSERT_EQ(persons.size(), c.input == Input::ctrlReturn ? 4u : 2u);
        std::size_t next = 0;
        const auto time = [&] { return c.persons ? persons.at(next++).time : sender.serverTime(); };

        if (c.input == Input::click) {
            NemiPillButton& approve = card.approveButton();
            const QPoint at = approve.mapToGlobal(approve.visualRect().center().toPoint());
            const int before = seen->buttons;
            sender.sendButton(panel, at, 1, true, time());
            sender.sendButton(panel, at, 1, false, time());
            if (c.flood) {
                for (int i = 0; i < 40; ++i) {
                    sender.sendButton(elsewhere.winId(), there, 2, i % 2 == 0, sender.serverTime());
                }
            }
            ASSERT_TRUE(processEventsUntil([&] { return seen->buttons > before; }));
            EXPECT_TRUE(card.state().clickNotice().has_value()) << "the click reached Approve and was turned down";
        } else {
            const unsigned control = sender.keycode(controlKey);
            const unsigned key = sender.keycode(c.input == Input::space ? spaceKey : returnKey);
            const bool held = c.input == Input::ctrlReturn;
            const int before = seen->keys;
            if (c.input == Input::ctrlReturn) {
                sender.sendKey(panel, control, true, time());
            }
            sender.sendKey(panel, key, true, time(), held);
            sender.sendKey(panel, key, false, time(), held);
            if (c.input == Input::ctrlReturn) {
                sender.sendKey(panel, control, false, time(), held);
            }
            ASSERT_TRUE(processEventsUntil([&] { return seen->keys > before; }));
        }
        EXPECT_TRUE(decisions.empty());
        EXPECT_FALSE(card.state().outcome().has_value());
    }
}

TEST_F(ApprovalPanelTest, ThePanelComesInOnEveryWorkspaceGrowsWithTheCardAndHoldsItsAnswerBeforeFadingOut)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const bool reduced : {false, true}) {
            const QString name = QStringLiteral("%1%2").arg(
                scheme == ColorScheme::dark ? u"dark" : u"light", reduced ? u"-reduced" : u"");
            SCOPED_TRACE(name.toStdString());
            design.system.set(scheme);
            design.accessibility.reduces = reduced;
            ApprovalPanel& panel = askOnly(QStringLiteral("low"), false);
            QPointer<ApprovalPanel> alive(&panel);
            ApprovalCardView& card = panel.card();
            // It rises twelve points into place as it fades in; under reduced
            // motion it only fades, and sooner.
            EXPECT_EQ(panel.start(), panel.target().topLeft() + QPoint(0, reduced ? 0 : 12));
            EXPECT_EQ(panel.pos(), panel.start());
            EXPECT_EQ(panel.windowOpacity(), 0.0);
            EXPECT_EQ(X11Probe::cardinal(display(), panel.winId(), "_NET_WM_DESKTOP"), 0xFFFFFFFFul);
            EXPECT_TRUE(X11Probe::atomNames(display(), panel.winId(), "_NET_WM_STATE")
                            .contains(QStringLiteral("_NET_WM_STATE_STICKY")));
            design.timers.advance(std::chrono::milliseconds(reduced ? 70 : 120));
            EXPECT_GT(panel.windowOpacity(), 0.2);
            EXPECT_LT(panel.windowOpacity(), 0.8);
            if (!reduced) {
                EXPECT_GT(panel.y(), panel.target().y());
                EXPECT_LT(panel.y(), panel.start().y());
            }
            design.timers.advance(std::chrono::milliseconds(reduced ? 100 : 150));
            EXPECT_EQ(panel.windowOpacity(), 1.0);
            EXPECT_EQ(panel.pos(), panel.target().topLeft());
            EXPECT_TRUE(processEventsUntil([&] { return panel.windowHandle()->isExposed(); }));

            // The details open frame by frame: the panel takes each new
            // height at once, its top edge in place.
            const int top = panel.y();
            card.state().setDetailsOpen(true);
            int frames = 0;
            while (card.detailsReveal().isMoving()) {
                design.timers.advance(std::chrono::milliseconds(16));
                EXPECT_EQ(panel.height(), card.height());
                EXPECT_EQ(panel.height(), card.fittingHeight());
                EXPECT_EQ(panel.y(), top);
                if (++frames == 6) {
                    QCoreApplication::processEvents();
                    keepShot(panel, QStringLiteral("approval-opening-") + name);
                }
            }
            QCoreApplication::processEvents();
            keepShot(panel, QStringLiteral("approval-open-") + name);

            // The answer shows for a moment, then the panel fades and goes.
            card.denyButton().click();
            EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("deny")});
            const int hold = reduced ? 300 : 500;
            design.timers.advance(std::chrono::milliseconds(hold - 1));
            EXPECT_EQ(panel.windowOpacity(), 1.0);
            design.timers.advance(std::chrono::milliseconds(reduced ? 70 : 80));
            EXPECT_GT(panel.windowOpacity(), 0.0);
            EXPECT_LT(panel.windowOpacity(), 1.0);
            design.timers.advance(std::chrono::milliseconds(150));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(alive.isNull());
        }
    }
}

// The colour of the countdown ring a little way clockwise from its top,
// where the arc is drawn until the last seconds.
QColor ringColour(const ApprovalCardView& card, const QImage& picture)
{
    const ApprovalCountdownView& countdown = card.countdown();
    const QPointF centre = countdown.mapTo(&card, countdown.ringRect().center().toPoint());
    const double radius = countdown.ringRect().width() / 2 - 2;
    const double angle = 10 * std::numbers::pi / 180;
    return test::pixelAt(picture, centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle)));
}

// Whether some pixel of the countdown's words is close to the colour.
bool labelShows(const ApprovalCardView& card, const QImage& picture, const QColor& colour)
{
    const ApprovalCountdownView& countdown = card.countdown();
    const QRect words = QRect(countdown.mapTo(&card, QPoint(countdown.ringRect().right() + 12, 0)),
        QSize(countdown.width() - countdown.ringRect().width() - 12, countdown.height()));
    for (int y = words.top(); y <= words.bottom(); ++y) {
        for (int x = words.left(); x <= words.right(); ++x) {
            if (test::closeTo(picture.pixelColor(x, y), colour, 24)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(ApprovalPanelTest, TheCountdownTurnsToWarningInTheLastTenSecondsAndTheDetailsBoxFitsItsText)
{
    const QString longPreview = QStringLiteral("Your request: tidy my downloads\n")
        + QStringLiteral("move_files moves=40 files: ~/Downloads/a.pdf -> ~/Documents/a.pdf\n").repeated(30);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        design.system.set(scheme);
        for (const auto& [name, risk, computer] :
            {std::tuple("normal", QStringLiteral("low"), false), std::tuple("click-only", QStringLiteral("high"), false)}) {
            SCOPED_TRACE(std::string(name) + (scheme == ColorScheme::dark ? ", dark" : ", light"));
            ApprovalPanel& panel = ask(risk, computer);
            ApprovalCardView& card = panel.card();
            focusElsewhere();
            const QColor warning = toQColor(NemiPalette::warning, scheme);
            const QColor calm = toQColor(NemiPalette::deepFill, scheme);

            design.timers.advance(std::chrono::seconds(49));
            QImage picture = card.grab().toImage();
            EXPECT_TRUE(test::closeTo(ringColour(card, picture), calm, 40)) << ringColour(card, picture);
            EXPECT_FALSE(labelShows(card, picture, warning));

            design.timers.advance(std::chrono::seconds(6));
            picture = card.grab().toImage();
            EXPECT_TRUE(test::closeTo(ringColour(card, picture), warning, 40)) << ringColour(card, picture);
            EXPECT_TRUE(labelShows(card, picture, warning));
            EXPECT_FALSE(card.denyKeyHint()->isVisible());

            card.state().setDetailsOpen(true);
            EXPECT_EQ(card.detailsBox().height(), ApprovalCardView::detailsMinimum);
            design.timers.advance(std::chrono::milliseconds(150));
            EXPECT_EQ(panel.height(), card.fittingHeight());
            QCoreApplication::processEvents();
            XSync(display(), False);
            keepShot(panel, QStringLiteral("approval-%1-%2")
                                .arg(QString::fromLatin1(name), scheme == ColorScheme::dark ? u"dark" : u"light"));
        }
    }
    ApprovalPanel& panel = ask(QStringLiteral("low"), false, longPreview);
    panel.card().state().setDetailsOpen(true);
    EXPECT_EQ(panel.card().detailsBox().height(), ApprovalCardView::detailsMaximum);
    // The panel grows downwards, its top edge where it was.
    const int top = panel.y();
    EXPECT_TRUE(processEventsUntil([&] { return panel.height() == panel.card().fittingHeight(); }));
    EXPECT_EQ(panel.y(), top);
    // Without a compositor the screen shows only the paper.
    EXPECT_TRUE(panel.isCutToPaper());
    const std::vector<QRect> shown = X11Probe::boundingRegion(display(), panel.winId());
    ASSERT_FALSE(shown.empty());
    QRect bounds;
    for (const QRect& part : shown) {
        bounds |= part;
    }
    EXPECT_NEAR(bounds.width(), ApprovalCardView::paperWidth, 1);
    keepShot(panel, QStringLiteral("approval-details"));
}

} // namespace
} // namespace nemi
