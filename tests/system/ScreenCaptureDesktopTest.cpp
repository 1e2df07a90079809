#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11ScreenGrabber.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11WindowShaper.h"
#include "system/DesktopScreenSource.h"
#include "system/FrameEncoder.h"

#include "support/overlay/X11Session.h"
#include "support/platform/ChildProcess.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// The private X screen is 1920 x 1080 and has no window manager: windows
// stack in the order they are mapped.
class ScreenCaptureDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const QByteArray name = session().displayName().toLocal8Bit();
        inspection = X11DesktopInspection::open(name, nullptr);
        ASSERT_NE(inspection, nullptr);
        grabber = X11ScreenGrabber::open(name);
        screen = inspection->displays().front().display;
    }

    std::optional<WindowDescription> windowOf(pid_t pid)
    {
        const std::vector<WindowDescription> windows = inspection->windows();
        const auto found = std::find_if(
            windows.begin(), windows.end(), [&](const WindowDescription& w) { return w.pid == pid; });
        return found == windows.end() ? std::nullopt : std::optional(*found);
    }

    // Another program on the private screen, once its window is listed.
    std::unique_ptr<test::ChildProcess> startApp(std::vector<std::string> args)
    {
        args.insert(args.begin() + 1, {"-display", session().displayName().toStdString()});
        auto started = test::ChildProcess::start(args);
        EXPECT_TRUE(started) << args[0];
        if (!started) {
            return nullptr;
        }
        const pid_t pid = (*started)->pid();
        EXPECT_TRUE(processEventsUntil([&] { return windowOf(pid).has_value(); })) << args[0] << " never showed";
        return std::move(*started);
    }

    QImage capture(DesktopScreenSource& source, bool fresh)
    {
        const auto image = source.capture({screen, 1920, 1080, std::nullopt, fresh});
        EXPECT_TRUE(image) << (image ? "" : image.error().text.toStdString());
        return image.value_or(QImage());
    }

    // Kept for looking at when NEMI_TEST_SHOTS names a folder.
    static void keep(const QImage& image, const QString& name)
    {
        if (const QString folder = qEnvironmentVariable("NEMI_TEST_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            image.save(folder + QLatin1Char('/') + name);
        }
    }

    static bool isFill(const QImage& image, int x, int y)
    {
        return image.pixelColor(x, y) == DesktopScreenSource::fill();
    }

    std::shared_ptr<X11DesktopInspection> inspection;
    std::shared_ptr<X11ScreenGrabber> grabber;
    std::int64_t screen = 0;
};

TEST_F(ScreenCaptureDesktopTest, LeavesOutTerminalsAndOurWindowsWhereverTheyAreAndGivesUpOnAGrabbedServer)
{
    // The pointer away from everything looked at.
    XWarpPointer(display(), None, DefaultRootWindow(display()), 0, 0, 0, 0, 1900, 20);
    auto xterm = startApp({"xterm", "-geometry", "60x20+10+10"});
    auto xclock = startApp({"xclock", "-geometry", "300x300+300+200"});
    ASSERT_TRUE(xterm && xclock);
    QWidget ourWindow;
    ourWindow.setWindowFlag(Qt::FramelessWindowHint);
    ourWindow.setStyleSheet(QStringLiteral("background: #ff00ff"));
    ourWindow.setGeometry(1200, 300, 200, 150);
    ourWindow.show();
    ASSERT_TRUE(processEventsUntil([&] { return ourWindow.windowHandle()->isExposed() && windowOf(getpid()); }));
    const GlobalRect term = *windowOf(xterm->pid())->bounds;
    ASSERT_GT(term.x + term.w, 320) << "the clock lies over a part of the terminal";
    ASSERT_GT(term.y + term.h, 220);

    DesktopScreenSource source(inspection, grabber);
    const QImage shot = capture(source, true);
    ASSERT_EQ(shot.size(), QSize(1920, 1080));
    keep(shot, QStringLiteral("capture-excluded.png"));
    EXPECT_TRUE(isFill(shot, 30, 30)) << "the terminal's visible part";
    EXPECT_FALSE(isFill(shot, 450, 350)) << "the clock over the terminal shows";
    EXPECT_EQ(shot.pixelColor(310, 210), QColor(Qt::white)) << "the clock's face";
    EXPECT_TRUE(isFill(shot, 1300, 375)) << "our window";
    EXPECT_FALSE(isFill(shot, 1000, 900)) << "the bare desktop";

    // Moved within the kept filter's life: covered where it is now.
    const auto termWindow = static_cast<Window>(*windowOf(xterm->pid())->number);
    XMoveWindow(display(), termWindow, 900, 600);
    XSync(display(), False);
    ASSERT_TRUE(processEventsUntil([&] { return windowOf(xterm->pid())->bounds->x == 900; }));
    const QImage moved = capture(source, false);
    keep(moved, QStringLiteral("capture-moved.png"));
    EXPECT_TRUE(isFill(moved, 920, 620));
    EXPECT_FALSE(isFill(moved, 30, 30));

    // A full-screen window of ours that draws only a small part, as the
    // cat's overlay does without a compositor.
    QWidget overlay;
    overlay.setWindowFlag(Qt::FramelessWindowHint);
    overlay.setGeometry(0, 0, 1920, 1080);
    overlay.show();
    const auto listed = [&] {
        const std::vector<WindowDescription> windows = inspection->windows();
        return std::any_of(windows.begin(), windows.end(),
            [&](const WindowDescription& w) { return w.number == static_cast<std::int64_t>(overlay.winId()); });
    };
    ASSERT_TRUE(processEventsUntil([&] { return overlay.windowHandle()->isExposed() && listed(); }));
    X11WindowShaper shaper;
    shaper.setVisibleRegion(overlay.winId(), QRegion(1500, 700, 100, 100));
    shaper.sync();
    const QImage shaped = capture(source, false);
    keep(shaped, QStringLiteral("capture-overlay.png"));
    EXPECT_TRUE(isFill(shaped, 1550, 750)) << "what the overlay draws";
    EXPECT_FALSE(isFill(shaped, 450, 350)) << "the clock shows through the rest of it";
    EXPECT_TRUE(isFill(shaped, 920, 620)) << "and the terminal beneath stays covered";
    overlay.hide();

    // A server held by another client answers no one.
    DesktopScreenSource impatient(inspection, grabber, DesktopScreenSource::excludedByRules, 0.3);
    Display* holder = XOpenDisplay(session().displayName().toLocal8Bit().constData());
    ASSERT_NE(holder, nullptr);
    XGrabServer(holder);
    XSync(holder, False);
    const auto held = impatient.capture({screen, 64, 40, std::nullopt, false});
    XUngrabServer(holder);
    XCloseDisplay(holder);
    ASSERT_FALSE(held);
    EXPECT_EQ(held.error().kind, CaptureFailure::Kind::timedOut);
    EXPECT_TRUE(impatient.capture({screen, 64, 40, std::nullopt, false})) << "answers again once let go";

    const auto absent = X11ScreenGrabber::open(":9999")->grab(QRect(0, 0, 10, 10), 1);
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().kind, CaptureFailure::Kind::permission) << "no X display";
}

TEST_F(ScreenCaptureDesktopTest, TypesWhatTheLayoutLacksPutsTheKeymapBackAndClicks)
{
    auto events = X11SyntheticEvents::open(session().displayName().toLocal8Bit());
    ASSERT_NE(events, nullptr);

    QLineEdit edit;
    edit.setGeometry(100, 100, 300, 40);
    edit.show();
    ASSERT_TRUE(processEventsUntil([&] { return edit.windowHandle()->isExposed(); }));
    XSetInputFocus(display(), edit.winId(), RevertToParent, CurrentTime);
    XSync(display(), False);
    ASSERT_TRUE(processEventsUntil([&] { return edit.hasFocus(); }));

    Display* x = display();
    int first = 0;
    int last = 0;
    XDisplayKeycodes(x, &first, &last);
    int width = 0;
    const auto keymap = [&] {
        KeySym* syms = XGetKeyboardMapping(x, static_cast<KeyCode>(first), last - first + 1, &width);
        std::vector<KeySym> copy(syms, syms + (last - first + 1) * width);
        XFree(syms);
        return copy;
    };
    const std::vector<KeySym> before = keymap();

    const QString text = QStringLiteral("aA! é😀");
    auto typing = std::async(std::launch::async, [&] {
        bool sent = true;
        for (const char32_t c : text.toStdU32String()) {
            sent = events->type(c) && sent;
        }
        return sent;
    });
    EXPECT_TRUE(processEventsUntil([&] { return typing.wait_for(0s) == std::future_status::ready && edit.text() == text; }))
        << "typed: " << edit.text().toStdString();
    EXPECT_TRUE(typing.get());
    events->returnSpareKeys();
    EXPECT_EQ(keymap(), before) << "the spare keys are clear again";

    QPushButton button(QStringLiteral("Go"));
    button.setGeometry(600, 400, 120, 40);
    button.show();
    ASSERT_TRUE(processEventsUntil([&] { return button.windowHandle()->isExposed(); }));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    ASSERT_TRUE(events->moveTo({660, 420}));
    EXPECT_TRUE(events->inFlight()) << "it sent a moment ago";
    ASSERT_TRUE(events->button(1, true) && events->button(1, false));
    EXPECT_TRUE(processEventsUntil([&] { return clicks == 1; }));
}

} // namespace
} // namespace nemi
