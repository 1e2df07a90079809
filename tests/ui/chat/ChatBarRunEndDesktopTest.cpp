// A run ends while the chat bar is open, on a private X server under the
// desktops a person may have (no window manager, openbox alone, openbox
// with xcompmgr or picom): the bar shrinks from the two lines of "Working on
// it" to one, its stop button gives way to send and the card grows by the
// copy button. Every moment the server shows over that change is read back.

#include "platform/linux/X11WindowShaper.h"
#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/TransitionEffect.h"

#include "support/design/StillPicture.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/CompositingManager.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/WindowManager.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "ui/chat/ChatBarHarness.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

struct RunEndDesktop {
    const char* name;
    std::vector<std::string> manager;
    std::vector<std::string> compositor;
};

// The application below the bar, in a colour nothing of the bar has.
const QColor runEndDesktopColour{70, 150, 100};

bool runEndNearColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 24;
}

// A picture the panel painted, and the region it cut itself to for it.
struct RunEndPicture {
    QImage picture;
    QRegion cut;
};

// What the server showed at one moment: the bar's column, where the panel's
// window stood, and which picture the panel had painted last.
struct RunEndCapture {
    QImage shot;
    QRect window;
    std::size_t painted = 0;
    QString when;
};

// How a capture differs from what the server should show then.
struct RunEndMisdrawn {
    // Pixels unlike the panel's last picture, cut to its region, over the
    // application below.
    int unlike = 0;
    // Of those, the black ones, in patches of three by three.
    int black = 0;
};

// Reads the server back at every moment a person could see: whenever the
// test asks (after each step of the clock), and before each event the event
// loop brings the panel (but its paints, which reach the server only at
// their end). Before each of the panel's paints it also keeps what that
// paint draws and the region drawn, so that each capture can be held
// against the picture the server should show then.
class RunEndFrames final : public QObject {
public:
    RunEndFrames(Display* display, ChatBarPanel& panel, QRect column)
        : display_(display)
        , panel_(panel)
        , column_(column)
    {
        keepPaint();
        qApp->installEventFilter(this);
    }
    ~RunEndFrames() override { qApp->removeEventFilter(this); }

    void look(const QString& when)
    {
        XSync(display_, False);
        shown.push_back({test::grabScreen(display_, column_), X11Probe::geometry(display_, panel_.winId()),
            painted.size() - 1, when});
    }

    // The panel's last picture where the server keeps it (at the window's
    // bottom edge, as the window grows or shrinks at its top), cut to its
    // region, over the application below.
    QImage expected(const RunEndCapture& frame) const
    {
        const RunEndPicture& last = painted[frame.painted];
        const QPoint origin
            = QPoint(frame.window.left(), frame.window.bottom() + 1 - last.picture.height()) - column_.topLeft();
        // What the server shows of a pixel the picture left clear is black.
        QImage shownPicture(last.picture.size(), QImage::Format_RGB32);
        shownPicture.fill(Qt::black);
        QPainter(&shownPicture).drawImage(0, 0, last.picture);
        QImage composed(frame.shot.size(), QImage::Format_RGB32);
        composed.fill(runEndDesktopColour);
        QPainter painter(&composed);
        painter.setClipRegion(last.cut.translated(origin));
        painter.drawImage(origin, shownPicture);
        return composed;
    }

    RunEndMisdrawn misdrawn(const RunEndCapture& frame) const
    {
        const QImage want = expected(frame);
        const QImage shot = frame.shot.convertToFormat(QImage::Format_RGB32);
        RunEndMisdrawn found;
        for (int y = 1; y < shot.height() - 1; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            const auto* wanted = reinterpret_cast<const QRgb*>(want.constScanLine(y));
            for (int x = 1; x < shot.width() - 1; ++x) {
                if (runEndNearColour(row[x], wanted[x])) {
                    continue;
                }
                ++found.unlike;
                bool black = true;
                for (int dy = -1; dy <= 1 && black; ++dy) {
                    const auto* near = reinterpret_cast<const QRgb*>(shot.constScanLine(y + dy));
                    for (int dx = -1; dx <= 1 && black; ++dx) {
                        black = (near[x + dx] & 0xffffff) == 0;
                    }
                }
                found.black += black;
            }
        }
        return found;
    }

    std::vector<RunEndPicture> painted;
    std::vector<RunEndCapture> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // What the window system sends and the paints come from the event
        // loop, every handler before them done. An event sent from inside a
        // handler (a resize's) is no such moment: its handler's requests go
        // to the server together.
        const bool panels = watched == &panel_ || watched == panel_.windowHandle();
        const bool fromLoop = event->spontaneous() || event->type() == QEvent::UpdateRequest;
        if (!panels || !fromLoop || event->type() == QEvent::Paint || looking_) {
            return false;
        }
        looking_ = true;
        look(QStringLiteral("before event %1").arg(int(event->type())));
        if (watched == &panel_ && event->type() == QEvent::UpdateRequest) {
            keepPaint();
        }
        looking_ = false;
        return false;
    }

private:
    void keepPaint()
    {
        painted.push_back({panel_.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            panel_.surface()->drawnRegion()});
    }

    Display* display_;
    ChatBarPanel& panel_;
    QRect column_;
    bool looking_ = false;
};

class ChatBarRunEndDesktopTest : public test::X11Test {
protected:
    void TearDown() override
    {
        endDesktop();
        XSync(display(), False);
    }

    // The desktop's window manager and compositor, and an application
    // below the bar all over the screen.
    void startDesktop(const RunEndDesktop& desktop)
    {
        desktop_ = &desktop;
        if (!desktop.manager.empty()) {
            auto started = test::WindowManager::start(display(), desktop.manager);
            ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
            manager = std::move(*started);
        }
        if (!desktop.compositor.empty()) {
            auto started = test::CompositingManager::start(display(), desktop.compositor);
            ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
            compositor = std::move(*started);
        }
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        below = std::make_unique<test::ClickTarget>(screen.adjusted(0, 0, 0, -1));
        below->setWindowFlag(Qt::FramelessWindowHint);
        QPalette palette = below->palette();
        palette.setColor(QPalette::Window, runEndDesktopColour);
        below->setPalette(palette);
        below->setAutoFillBackground(true);
        below->show();
        // openbox just started now and then leaves a window shown at that
        // moment unmapped; shown again, it maps it.
        if (!processEventsUntil([&] { return below->windowHandle()->isExposed(); }, 3000)) {
            below->hide();
            below->show();
        }
        ASSERT_TRUE(processEventsUntil([&] { return below->windowHandle()->isExposed(); }));
        // The server fills what the bar uncovers at once, as it does for a
        // terminal's window: that application need not paint it again first.
        XSetWindowBackground(display(), below->winId(), runEndDesktopColour.rgb() & 0xffffff);
        XSync(display(), False);
    }

    void endDesktop()
    {
        chat.reset();
        below.reset();
        compositor.reset();
        manager.reset();
    }

    // Whether a window manager or a compositor started by the display's name
    // would reach this test's server (in sandboxes sharing abstract sockets
    // it may reach another one).
    bool reachable(const RunEndDesktop& desktop)
    {
        return (desktop.manager.empty() && desktop.compositor.empty()) || test::nameReachesServer(display());
    }

    void endARunOn(const RunEndDesktop& desktop);

    void keepShot(const QString& name, const QImage& shot)
    {
        const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
        if (!folder.isEmpty()) {
            shot.save(QDir(folder).filePath(
                QStringLiteral("chatbar-run-end-%1-%2.png").arg(QString::fromLatin1(desktop_->name), name)));
        }
    }

    std::unique_ptr<test::WindowManager> manager;
    std::unique_ptr<test::CompositingManager> compositor;
    std::unique_ptr<test::ClickTarget> below;
    X11WindowShaper shaper;
    std::unique_ptr<test::ChatBarHarness> chat;

private:
    const RunEndDesktop* desktop_ = nullptr;
};

// The stop button is drawn scaled about its centre as it goes.
QRectF runEndDrawnFrameOf(const NemiPillButton& button, const QWidget& in)
{
    const QRect frame = button.geometry().marginsRemoved(button.overdrawMargins());
    QRectF drawn(QPointF(button.parentWidget()->mapTo(&in, frame.topLeft())), QSizeF(frame.size()));
    if (const auto* effect = dynamic_cast<const TransitionEffect*>(button.graphicsEffect())) {
        const QSizeF scaled = drawn.size() * effect->scale();
        drawn = QRectF(drawn.center() - QPointF(scaled.width(), scaled.height()) / 2, scaled);
    }
    return drawn;
}

// The stop button stands inside the bar in every frame as it goes and the
// card never drops more than a few pixels a frame; without a compositor,
// every capture is the panel's last picture cut to what it draws.
void ChatBarRunEndDesktopTest::endARunOn(const RunEndDesktop& desktop)
{
    SCOPED_TRACE(desktop.name);
    const auto end = qScopeGuard([this] { endDesktop(); });
    ASSERT_NO_FATAL_FAILURE(startDesktop(desktop));
    const bool composites = !desktop.compositor.empty();
    // The caret stands still: its blinks are painted on a clock of their own.
    QStyleHints& hints = *QGuiApplication::styleHints();
    const int flash = hints.cursorFlashTime();
    hints.setCursorFlashTime(0);
    const auto blinkAgain = qScopeGuard([&] { hints.setCursorFlashTime(flash); });
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString schemeName = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(schemeName.toStdString());
        chat.reset();
        chat = std::make_unique<test::ChatBarHarness>();
        chat->windowShaper = &shaper;
        chat->compositor.setRunning(composites);
        chat->design.system.set(scheme);
        chat->harness.service.script(
            QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {.body = R"({"conversations":[]})"});
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        chat->harness.desktopCat.homeSpot.feet = {screen.width() / 2.0, screen.height() / 2.0};
        ASSERT_TRUE(chat->harness.signIn(QStringLiteral("me@example.com")));
        ChatBarController& bar = chat->bar();
        bar.show(std::nullopt);
        chat->advance(1s);
        ASSERT_TRUE(processEventsUntil([&] { return bar.panel()->isActiveWindow(); })) << "the bar has the keyboard";
        ChatBarPanel& panel = *bar.panel();
        ChatBarSurface& surface = bar.view()->surface();

        // The person asks; the answer streams in while the cat works.
        X11Probe::type(display(), QStringLiteral("tidy my desktop\n"));
        ASSERT_TRUE(processEventsUntil([&] { return !chat->harness.session.starts.empty(); }))
            << "the prompt was not sent";
        AppModel& model = *chat->harness.model;
        model.agentChanged(AnimationName::working);
        model.replyChanged(QStringLiteral("I put nine files into a folder called Desktop, sorted by kind."));
        chat->advance(2s);
        ASSERT_TRUE(test::processEventsUntilStill([&] { return test::grabScreen(display(), panel.geometry()); }));
        const int twoLines = surface.barRect().height();
        ASSERT_GT(twoLines, 48) << "the working bar's placeholder takes two lines";
        ASSERT_TRUE(surface.cardRect());
        keepShot(schemeName + QStringLiteral("-working"), test::grabScreen(display(), panel.geometry()));

        // The panel's column, with room above for the card to grow into.
        const QRect before = panel.geometry();
        const QRect column = QRect(before.left(), before.top() - 120, before.width(), before.height() + 120)
                                 .intersected(screen);
        RunEndFrames frames(display(), panel, column);
        std::vector<QString> stopOutside;
        std::vector<int> cardBottoms;
        const auto lookAtParts = [&](int frame) {
            const QRectF barNow = QRectF(surface.barRect()).adjusted(-0.5, -0.5, 0.5, 0.5);
            for (const NemiPillButton* button : surface.findChildren<NemiPillButton*>()) {
                if (button->accessibleName() == u"Stop" && button->isVisible()
                    && !barNow.contains(runEndDrawnFrameOf(*button, surface))) {
                    stopOutside.push_back(QStringLiteral("frame %1").arg(frame));
                }
            }
            cardBottoms.push_back(panel.geometry().top() + surface.cardRect().value_or(QRect()).bottom());
        };
        lookAtParts(0);

        // The run ends: the copy button comes to the card, send to the bar.
        model.agentChanged(AnimationName::celebrate);
        frames.look(QStringLiteral("as the run ended"));
        for (int frame = 1; frame <= 40; ++frame) {
            chat->advance(16ms);
            frames.look(QStringLiteral("frame %1, stepped").arg(frame));
            lookAtParts(frame);
            processEventsUntil([] { return false; }, 20);
            frames.look(QStringLiteral("frame %1, drawn").arg(frame));
            if (frame == 4) {
                keepShot(schemeName + QStringLiteral("-ending"), frames.shown.back().shot);
            }
        }
        ASSERT_LT(surface.barRect().height(), twoLines) << "the bar shrank";
        ASSERT_NE(surface.copyButton(), nullptr) << "the card grew by its copy button";
        keepShot(schemeName + QStringLiteral("-done"), test::grabScreen(display(), panel.geometry()));

        EXPECT_TRUE(stopOutside.empty()) << "the stop button stood outside the bar in " << stopOutside.size()
                                         << " frames, first in "
                                         << (stopOutside.empty() ? QString() : stopOutside.front()).toStdString();
        for (std::size_t frame = 1; frame < cardBottoms.size(); ++frame) {
            EXPECT_LE(cardBottoms[frame] - cardBottoms[frame - 1], 8) << "the card dropped in frame " << frame;
        }
        if (composites) {
            continue;
        }
        // Without a compositor the window's cut and its picture change
        // together: no black where nothing was painted yet, no piece of an
        // older picture.
        RunEndMisdrawn worst;
        int black = 0;
        const RunEndCapture* worstFrame = nullptr;
        for (const RunEndCapture& shown : frames.shown) {
            const RunEndMisdrawn found = frames.misdrawn(shown);
            black += found.black;
            if (found.unlike > worst.unlike) {
                worst = found;
                worstFrame = &shown;
            }
        }
        EXPECT_EQ(black, 0) << "black pixels over " << frames.shown.size() << " captures";
        EXPECT_EQ(worst.unlike, 0) << "pixels unlike the panel's last picture, at worst "
                                   << (worstFrame ? worstFrame->when.toStdString() : std::string());
        if (worstFrame) {
            keepShot(schemeName + QStringLiteral("-worst"), worstFrame->shot);
            keepShot(schemeName + QStringLiteral("-worst-expected"), frames.expected(*worstFrame));
        }
    }
}

TEST_F(ChatBarRunEndDesktopTest, WithoutACompositorEveryFrameAsTheAnswerEndsShowsTheBarAsDrawn)
{
    const RunEndDesktop desktops[] = {
        {"bare", {}, {}},
        {"openbox", {"openbox", "--sm-disable"}, {}},
    };
    for (const RunEndDesktop& desktop : desktops) {
        if (reachable(desktop)) {
            endARunOn(desktop);
        }
    }
}

TEST_F(ChatBarRunEndDesktopTest, WithACompositorTheStopButtonLeavesInsideTheBar)
{
    const RunEndDesktop desktops[] = {
        {"openbox_xcompmgr", {"openbox", "--sm-disable"}, {"xcompmgr"}},
        {"openbox_picom", {"openbox", "--sm-disable"}, {"picom", "--backend", "xrender", "--no-vsync"}},
    };
    if (!reachable(desktops[0])) {
        GTEST_SKIP() << "The display's name reaches another X server here; a compositor started by name would "
                        "composite that one.";
    }
    for (const RunEndDesktop& desktop : desktops) {
        endARunOn(desktop);
    }
}

} // namespace
} // namespace nemi
