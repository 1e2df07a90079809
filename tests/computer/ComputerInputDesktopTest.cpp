// The live session's hands on a private X server: its performer's clicks,
// keys, holds and pastes reach a Qt line edit and other clients through
// XTest, the keyboard's own layout and the clipboard.

#include "computer/ComputerSession.h"

#include "platform/linux/X11ComputerPlatform.h"
#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11XTestWatch.h"
#include "support/computer/FakeSeams.h"
#include "support/overlay/ClipboardClient.h"
#include "support/overlay/RawInputListener.h"
#include "support/overlay/X11Session.h"
#include "support/protocol/JsonText.h"

#include <QLineEdit>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using Outcome = ActionPerformer::Outcome;

class ComputerInputDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        events = X11SyntheticEvents::open(name());
        ASSERT_NE(events, nullptr);
        computer = ComputerSession::live(
            {
                .platform = openX11ComputerPlatform(events, QStringLiteral(NEMI_TEXT_READER)),
                .inspection = X11DesktopInspection::openForQt(nullptr),
                .accessibility = seams.accessibility,
                .cards = seams.cards,
                .hud = seams.hud,
                .pointer = seams.pointer,
                .held = held,
                .open = [](const QString&, const JSONObject&) { return ToolReply::ok(QString()); },
                .markNeedsRestart = [](Permission) {},
                .sensitiveReadsRecent = [] { return false; },
            },
            nullptr, [] {});
        ASSERT_TRUE(computer);
        edit = std::make_unique<QLineEdit>();
        edit->setGeometry(100, 100, 400, 40);
        edit->show();
        ASSERT_TRUE(processEventsUntil([&] { return edit->windowHandle()->isExposed(); }));
        // No window manager gives the focus: the test does.
        XSetInputFocus(display(), edit->winId(), RevertToParent, CurrentTime);
        XSync(display(), False);
        ASSERT_TRUE(processEventsUntil([&] { return edit->hasFocus(); }));
    }

    QByteArray name() const { return session().displayName().toLocal8Bit(); }

    // The step performed off the GUI thread, which handles the events meanwhile.
    Outcome perform(const char* args, std::vector<GlobalPoint> points = {},
        std::shared_ptr<CancelToken> cancel = std::make_shared<CancelToken>())
    {
        const Result<ComputerAction, ComputerActionError> action = ComputerAction::parse(test::object(args));
        EXPECT_TRUE(action) << args;
        auto done = std::async(std::launch::async,
            [&] { return computer->performer().perform(*action, points, cancel, [](GlobalPoint) { return true; }); });
        EXPECT_TRUE(processEventsUntil([&] { return done.wait_for(0s) == std::future_status::ready; }, 20000));
        return done.get();
    }

    // What another client reads, off the GUI thread, which answers for us.
    std::optional<QByteArray> pastedBy(test::ClipboardClient& other)
    {
        auto pasted = std::async(std::launch::async, [&] { return other.paste(); });
        processEventsUntil([&] { return pasted.wait_for(0s) == std::future_status::ready; });
        return pasted.get();
    }

    std::vector<KeySym> keymap()
    {
        int first = 0;
        int last = 0;
        XDisplayKeycodes(display(), &first, &last);
        int width = 0;
        KeySym* syms = XGetKeyboardMapping(display(), static_cast<KeyCode>(first), last - first + 1, &width);
        std::vector<KeySym> copy(syms, syms + (last - first + 1) * width);
        XFree(syms);
        return copy;
    }

    test::FakeSeams seams;
    HeldInput held;
    std::shared_ptr<X11SyntheticEvents> events;
    std::shared_ptr<ComputerSession> computer;
    std::unique_ptr<QLineEdit> edit;
};

TEST_F(ComputerInputDesktopTest, AClickAndTypingReachALineEditAsXTestsWithTheMarkerUp)
{
    const std::unique_ptr<X11XTestWatch> xtest = X11XTestWatch::open(name());
    ASSERT_TRUE(xtest);
    edit->setText(QStringLiteral("xyz"));
    edit->setCursorPosition(3);
    test::RawInputListener listener(name(), *events);

    // At the line edit's left end: the cursor goes before "xyz".
    ASSERT_EQ(perform(R"({"action":"left_click","coordinate":[1,1]})", {{103, 120}}), Outcome::done());
    EXPECT_TRUE(processEventsUntil([&] { return edit->cursorPosition() == 0; })) << "the click reached it";
    ASSERT_EQ(perform(R"({"action":"type","text":"aB"})"), Outcome::done());
    EXPECT_TRUE(processEventsUntil([&] { return edit->text() == QStringLiteral("aBxyz"); }))
        << edit->text().toStdString();

    // The listener reads on a connection of its own, maybe after the edit.
    processEventsUntil([&] { return listener.presses().size() >= 5; }, 5000);
    const std::vector<test::RawInputListener::Press> presses = listener.presses();
    const KeyCode a = XKeysymToKeycode(display(), XK_a);
    const KeyCode shift = XKeysymToKeycode(display(), XK_Shift_L);
    std::vector<std::pair<bool, std::uint32_t>> seen;
    for (const auto& press : presses) {
        seen.emplace_back(press.key, press.detail);
        EXPECT_TRUE(xtest->isXTestDevice(press.source)) << press.detail;
        EXPECT_TRUE(press.markerUp) << press.detail;
    }
    // Shift goes down around both B's press and its release: each event
    // carries its own flags.
    EXPECT_EQ(seen,
        (std::vector<std::pair<bool, std::uint32_t>>{
            {false, 1}, {true, a}, {true, shift}, {true, XKeysymToKeycode(display(), XK_b)}, {true, shift}}));
}

TEST_F(ComputerInputDesktopTest, TheServerHasAHeldButtonAndKeyDownUntilTheyAreLetGo)
{
    const auto buttonDown = [&] {
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int wx = 0;
        int wy = 0;
        unsigned mask = 0;
        XQueryPointer(display(), DefaultRootWindow(display()), &root, &child, &x, &y, &wx, &wy, &mask);
        return (mask & Button1Mask) != 0;
    };
    ASSERT_EQ(perform(R"({"action":"mouse_move","coordinate":[1,1]})", {{900, 700}}), Outcome::done());
    ASSERT_EQ(perform(R"({"action":"left_mouse_down"})"), Outcome::done());
    EXPECT_TRUE(buttonDown()) << "down after its step";
    computer->releaseHeldInput();
    EXPECT_FALSE(buttonDown());

    const KeyCode a = XKeysymToKeycode(display(), XK_a);
    const auto keyDown = [&] {
        char keys[32] = {};
        XQueryKeymap(display(), keys);
        return (keys[a / 8] & (1 << (a % 8))) != 0;
    };
    const auto cancel = std::make_shared<CancelToken>();
    auto holding = std::async(std::launch::async, [&] {
        return computer->performer().perform(
            *ComputerAction::parse(test::object(R"({"action":"hold_key","text":"a","duration":10})")), {}, cancel,
            [](GlobalPoint) { return true; });
    });
    EXPECT_TRUE(processEventsUntil(keyDown)) << "held";
    EXPECT_TRUE(keyDown()) << "still held";
    cancel->cancel();
    EXPECT_EQ(holding.get(), Outcome::cancelled());
    EXPECT_FALSE(keyDown());
}

TEST_F(ComputerInputDesktopTest, PastesALongTextAndPutsAnotherAppsClipboardBackLater)
{
    test::ClipboardClient other(name());
    other.copy("copied in another app");
    ASSERT_EQ(pastedBy(other), QByteArray("copied in another app"));

    const QString text = QStringLiteral("forty characters go through a clipboard.");
    ASSERT_EQ(text.size(), 40);
    const auto pasting = std::chrono::steady_clock::now();
    ASSERT_EQ(perform((R"({"action":"type","text":")" + text.toStdString() + R"("})").c_str()), Outcome::done());
    EXPECT_TRUE(processEventsUntil([&] { return edit->text() == text; })) << edit->text().toStdString();

    // Meanwhile others see it, marked as not to be kept.
    EXPECT_EQ(pastedBy(other), text.toUtf8());
    auto offered = std::async(std::launch::async, [&] { return other.targets(); });
    processEventsUntil([&] { return offered.wait_for(0s) == std::future_status::ready; });
    const QByteArrayList targets = offered.get().value_or(QByteArrayList());
    for (const char* marker :
        {"x-kde-passwordManagerHint", "org.nspasteboard.ConcealedType", "org.nspasteboard.TransientType"}) {
        EXPECT_TRUE(targets.contains(marker)) << marker << " in " << targets.join(' ').constData();
    }

    processEventsUntil([&] { return std::chrono::steady_clock::now() > pasting + 2.5s; }, 5000);
    EXPECT_EQ(pastedBy(other), QByteArray("copied in another app")) << "back after two seconds";
}

TEST_F(ComputerInputDesktopTest, TypesWhatTheKeyboardLacksForAnAppThatReadsItsEventsLate)
{
    const std::vector<KeySym> before = keymap();
    const QString text = QStringLiteral("éé😀é");
    const auto cancel = std::make_shared<CancelToken>();
    auto typing = std::async(std::launch::async, [&] {
        return computer->performer().perform(
            ComputerAction{ComputerAction::Type{text}}, {}, cancel, [](GlobalPoint) { return true; });
    });
    // The GUI thread reads none of its events until half a second later.
    EXPECT_EQ(typing.get(), Outcome::done());
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(processEventsUntil([&] { return edit->text() == text; })) << edit->text().toStdString();
    EXPECT_NE(keymap(), before) << "the lent keys stay while the step lasts";

    computer->deps().input->stepEnded();
    EXPECT_EQ(keymap(), before) << "and go back when it ends";
}

} // namespace
} // namespace nemi
