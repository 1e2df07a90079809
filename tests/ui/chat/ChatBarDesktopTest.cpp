// The chat bar's panel on a private X server: what the server holds of it,
// and presses and drags made through XTest as a person makes them.

#include "overlay/OverlayWindow.h"
#include "platform/linux/X11ClickMonitor.h"
#include "platform/linux/X11Input.h"
#include "platform/linux/X11WindowShaper.h"
#include "ui/chat/ChatBarCardFrame.h"
#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/chat/FittingScroll.h"
#include "ui/chat/TranscriptView.h"
#include "ui/design/NemiPillField.h"

#include "support/design/PixelProbe.h"
#include "support/design/StillPicture.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/CompositingManager.h"
#include "support/overlay/ForeignWindows.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "ui/chat/ChatBarHarness.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

// Whether the three by three pixels about the point are all black.
bool blackAround(const QImage& shot, QPoint at)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (shot.pixelColor(at + QPoint(dx, dy)) != QColor(Qt::black)) {
                return false;
            }
        }
    }
    return true;
}

class ChatBarDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        clicks = X11ClickMonitor::open();
        ASSERT_NE(clicks, nullptr) << "the server has XInput 2";
        makeChat();
    }

    void makeChat()
    {
        chat.reset();
        chat = std::make_unique<test::ChatBarHarness>();
        chat->windowShaper = &shaper;
        chat->clickSource = clicks.get();
        chat->buttons = &x11::leftButtonHeld;
        // The cat lives in the middle of the screen.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        chat->harness.desktopCat.homeSpot.feet = {screen.width() / 2.0, screen.height() / 2.0};
    }

    ChatBarController& bar() { return chat->bar(); }

    void open()
    {
        bar().show(std::nullopt);
        chat->advance(1s);
        ASSERT_EQ(bar().phase(), ChatBarPhase::visible);
        ASSERT_TRUE(processEventsUntil([&] { return bar().panel()->windowHandle()->isExposed(); }));
    }

    // Presses and lets go at the point; true when the bar began to close.
    bool closesOnClickAt(QPoint global)
    {
        X11Probe::click(display(), global);
        return processEventsUntil([&] { return bar().phase() == ChatBarPhase::hiding; }, 2000);
    }

    void closeFully()
    {
        bar().hide();
        chat->advance(bar().hideDelay());
    }

    QRect barOnScreen()
    {
        return bar().view()->surface().barRect().translated(bar().panel()->geometry().topLeft());
    }

    // Over a person's application, white all over, without a compositor and
    // with one, light and dark: `each` runs once for each, with a name for
    // its screenshots, on a chat bar made afresh. Skips the case where no
    // compositor can be started for this display.
    void onEveryDesktop(const QString& prefix, const std::function<void(const QString& name, bool composited)>& each)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        test::ClickTarget below(screen.adjusted(0, 0, 0, -1));
        below.setWindowFlag(Qt::FramelessWindowHint);
        below.paintWhite();
        below.show();
        ASSERT_TRUE(processEventsUntil([&] { return below.windowHandle()->isExposed(); }));
        for (const bool composited : {false, true}) {
            std::unique_ptr<test::CompositingManager> manager;
            if (composited) {
                if (!test::nameReachesServer(display())) {
                    GTEST_SKIP() << "The display's name reaches another X server here; a compositor started by name "
                                    "would composite that one.";
                }
                auto started = test::CompositingManager::start(display());
                ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
                manager = std::move(*started);
            }
            for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
                const QString name = prefix
                    + (composited ? QStringLiteral("composited") : QStringLiteral("uncomposited"))
                    + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
                SCOPED_TRACE(name.toStdString());
                makeChat();
                chat->compositor.setRunning(composited);
                chat->design.system.set(scheme);
                each(name, composited);
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }

    X11WindowShaper shaper;
    std::unique_ptr<X11ClickMonitor> clicks;
    std::unique_ptr<test::ChatBarHarness> chat;
};

TEST_F(ChatBarDesktopTest, OnlyTheDrawnBarTakesPressesAndOneOutsideClosesItButNotOneOnAnotherPanelOfOurs)
{
    open();
    const QRect bar = barOnScreen();
    const QRect panel = this->bar().panel()->geometry();
    std::vector<QRect> input = X11Probe::inputRegion(display(), this->bar().panel()->winId());
    QRegion taken;
    for (const QRect& rect : input) {
        taken += rect;
    }
    EXPECT_EQ(taken.boundingRect(), bar.translated(-panel.topLeft())) << "the input region is the bar";

    // A press on the bar itself keeps it open.
    EXPECT_FALSE(closesOnClickAt(bar.center() + QPoint(-60, 0)));

    // A toast of ours over the margin: its press is its own.
    QWidget toast(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    toast.setGeometry(panel.left() - 150, bar.top(), 170, 40);
    toast.show();
    ASSERT_TRUE(processEventsUntil([&] { return toast.windowHandle()->isExposed(); }));
    EXPECT_FALSE(closesOnClickAt(QPoint(panel.left() + 10, bar.top() + 20)));
    toast.hide();

    // The clear margin lets the press through, and it counts as outside.
    EXPECT_TRUE(closesOnClickAt(QPoint(panel.left() + 10, bar.center().y())));
    closeFully();

    // Another application's window.
    open();
    test::ForeignWindows others(session().displayName().toUtf8());
    const unsigned long other = others.create(QRect(10, 10, 200, 150));
    ASSERT_NE(other, 0UL);
    EXPECT_TRUE(closesOnClickAt(QPoint(60, 60)));
    closeFully();

    // The cat: an overlay window of ours, yet no panel.
    open();
    QScreen* screen = QGuiApplication::primaryScreen();
    OverlayWindow cat(screen, shaper);
    cat.setGeometry(screen->geometry());
    cat.show();
    ASSERT_TRUE(processEventsUntil([&] { return cat.windowHandle()->isExposed(); }));
    const QRect catSpot(300, 40, 80, 60);
    shaper.setInputRegion(cat.winId(), QRegion(catSpot));
    shaper.sync();
    EXPECT_TRUE(closesOnClickAt(catSpot.center()));
}

TEST_F(ChatBarDesktopTest, DraggingTheGripMovesThePanelAndTheSpotIsKeptForTheNextOpening)
{
    open();
    const QRect before = bar().panel()->geometry();
    ChatBarSurface& surface = bar().view()->surface();
    const QPoint grip = surface.mapToGlobal(surface.barRect().topLeft()) + QPoint(16, 24);
    X11Probe::press(display(), grip);
    ASSERT_TRUE(processEventsUntil([&] { return bar().position().dragging(); }, 3000));
    for (int step = 1; step <= 6; ++step) {
        const QPoint to = before.topLeft() + QPoint(-20 * step, -15 * step);
        X11Probe::movePointer(display(), grip + QPoint(-20 * step, -15 * step));
        ASSERT_TRUE(processEventsUntil([&] { return bar().panel()->geometry().topLeft() == to; }))
            << "step " << step << " at " << bar().panel()->geometry().x() << ", " << bar().panel()->geometry().y();
    }
    EXPECT_TRUE(processEventsUntil([&] { return bar().panel()->geometry().topLeft() == before.topLeft() + QPoint(-120, -90); }))
        << "at " << bar().panel()->geometry().x() << ", " << bar().panel()->geometry().y();
    X11Probe::release(display(), grip + QPoint(-120, -90));
    // The server has the button up before the poll asks.
    XSync(display(), False);
    chat->advance(50ms);
    EXPECT_FALSE(bar().position().dragging()) << "the poll found the button up";
    const QRect moved = bar().panel()->geometry();
    EXPECT_EQ(moved.topLeft(), before.topLeft() + QPoint(-120, -90));
    const QVariantMap spots = chat->harness.settings.value(ChatBarSpots::key()).toMap();
    EXPECT_EQ(spots.size(), 1);

    // Reopened from hidden, it stands where it was left.
    closeFully();
    chat->harness.desktopCat.homeSpot.feet = {40, 40};
    open();
    EXPECT_EQ(bar().panel()->geometry(), moved);
}

TEST_F(ChatBarDesktopTest, TheBarSpringsInAndOutWithAndWithoutACompositorAndNothingOfItShowsBlack)
{
    const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
    onEveryDesktop(QStringLiteral("chatbar-"), [&](const QString& name, bool composited) {
        ChatBarSurface* surface = nullptr;
        // The screen where the bar is drawn once the server has it all.
        const auto screenNow = [&](const QString& moment) {
            // Painted and sent now; the grab reads after it on the same connection.
            bar().panel()->repaint();
            XSync(display(), False);
            const QRect panel = bar().panel()->geometry();
            if (composited) {
                // The compositor draws on its own time.
                test::waitUntil([&] {
                    return test::rootPixel(display(), panel.topLeft() + surface->barRect().center()) != Qt::white;
                });
            }
            const QImage shot = test::grabScreen(display(), panel);
            if (!folder.isEmpty()) {
                shot.save(QDir(folder).filePath(name + u'-' + moment + QStringLiteral(".png")));
            }
            return shot;
        };
        // Nothing drawn shows black, as clear pixels do on a screen no
        // compositor blends: inside what the window shows, no patch is
        // black (the caret, a black line, is no patch).
        const auto blackInside = [&](const QImage& shot) {
            int black = 0;
            const QRegion drawn = surface->drawnRegion();
            for (const QRect& rect : drawn) {
                for (int y = rect.top() + 2; y <= rect.bottom() - 2; ++y) {
                    for (int x = rect.left() + 2; x <= rect.right() - 2; ++x) {
                        if (drawn.contains(QRect(x - 2, y - 2, 5, 5)) && blackAround(shot, QPoint(x, y))) {
                            ++black;
                        }
                    }
                }
            }
            return black;
        };

        bar().show(std::nullopt);
        surface = &bar().view()->surface();
        chat->advance(0ms);
        ASSERT_TRUE(processEventsUntil([&] { return bar().panel()->windowHandle()->isExposed(); }));
        chat->advance(64ms);
        ASSERT_LT(surface->presence(), 1.0);
        const QImage opening = screenNow(QStringLiteral("opening"));
        EXPECT_EQ(blackInside(opening), 0);
        EXPECT_LT(surface->drawnRegion().boundingRect().width(), surface->barRect().width())
            << "what shows is the bar as drawn, scaled";
        const QColor barMiddle = opening.pixelColor(surface->barRect().center());
        if (composited) {
            EXPECT_NE(barMiddle, QColor(Qt::white)) << "on its way in";
        }

        chat->advance(2s);
        bar().state().setExpanded(true);
        ChatBarSnapshot snapshot = surface->snapshot();
        snapshot.rows = {ChatBarRow{.id = QStringLiteral("m1"), .text = QStringLiteral("Tidy my desktop, please")},
            ChatBarRow{.id = QStringLiteral("m2"),
                .role = ChatBarRow::Role::nemi,
                .text = QStringLiteral("I put nine files into a folder called Desktop, sorted by kind.")}};
        surface->setSnapshot(snapshot);
        chat->advance(64ms);
        EXPECT_EQ(blackInside(screenNow(QStringLiteral("card-coming"))), 0);
        chat->advance(2s);
        EXPECT_EQ(blackInside(screenNow(QStringLiteral("at-rest"))), 0);

        bar().hide();
        chat->advance(96ms);
        EXPECT_EQ(blackInside(screenNow(QStringLiteral("closing"))), 0);
        chat->advance(bar().hideDelay());
    });
}

// A long answer scrolled part way in the card, over a person's white
// application, with and without a compositor, light and dark: what its
// text changes on the screen lies inside the card and short of the card's
// top and bottom edges by its margin (a line cut there is cut at the
// margin, not at the rounded edge), and nothing of the transcript, its
// scroll bar included, shows outside the paper.
TEST_F(ChatBarDesktopTest, AScrolledAnswerShowsOnlyInsideTheCardShortOfItsEdges)
{
    const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
    QString answer;
    for (int line = 1; line <= 40; ++line) {
        answer += QStringLiteral("Line %1 of a long answer, which the card scrolls.\n\n").arg(line);
    }
    onEveryDesktop(QStringLiteral("chatbar-scrolled-"), [&](const QString& name, bool) {
        open();
        ChatBarSurface& surface = bar().view()->surface();
        bar().state().setExpanded(true);
        ChatBarSnapshot snapshot = surface.snapshot();
        snapshot.rows = {ChatBarRow{.id = QStringLiteral("m1"), .text = QStringLiteral("Tell me a long story")},
            ChatBarRow{.id = QStringLiteral("m2"), .role = ChatBarRow::Role::nemi, .text = answer}};
        surface.setSnapshot(snapshot);
        chat->advance(2s);
        ASSERT_NE(surface.scroller(), nullptr);
        QScrollBar& scroll = *surface.scroller()->verticalScrollBar();
        ASSERT_GT(scroll.maximum(), 200) << "the answer scrolls";
        // Part way, a line cut at the card's top.
        scroll.setValue(scroll.maximum() / 2 + 7);
        const QRect panel = bar().panel()->geometry();
        const auto screenNow = [&] {
            QImage shot;
            test::processEventsUntilStill([&] {
                bar().panel()->repaint();
                XSync(display(), False);
                shot = test::grabScreen(display(), panel);
                return shot;
            });
            return shot;
        };
        const QImage shown = screenNow();
        if (!folder.isEmpty()) {
            shown.save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
        surface.transcript()->hide();
        const QImage withoutText = screenNow();
        surface.scroller()->hide();
        const QImage withoutTranscript = screenNow();
        surface.scroller()->show();
        surface.transcript()->show();

        // Where each may show: the text inside the card short of its top
        // and bottom by the margin, the scroll bar on the paper (less its
        // anti-aliased edge).
        const QRect card = *surface.cardRect();
        const int margin = TranscriptView::paddingY;
        const QRegion paper = ChatBarCardFrame::shape(card.adjusted(1, 1, -1, -1));
        const QRegion textRoom = paper & QRegion(card.adjusted(0, margin, 0, -margin));
        // Above the bar, whose caret blinks between the pictures.
        const auto outside = [&](const QImage& without, const QRegion& room) {
            int count = 0;
            for (int y = 0; y < surface.barRect().top(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    if (!test::closeTo(shown.pixelColor(x, y), without.pixelColor(x, y), 8)
                        && !room.contains(QPoint(x, y))) {
                        ++count;
                    }
                }
            }
            return count;
        };
        EXPECT_GT(outside(withoutText, QRegion()), 500) << "the text shows";
        EXPECT_EQ(outside(withoutText, textRoom), 0) << "text past the card's margin";
        EXPECT_EQ(outside(withoutTranscript, paper), 0) << "the transcript beyond the paper";
        closeFully();
    });
}

// Without a compositor the panel is cut to what it draws. While it grows,
// every pixel the server shows of it is either its old picture where it
// stood or its new one: never the old one out of place, nor black where
// nothing was painted yet.
TEST_F(ChatBarDesktopTest, AGrowingPanelShowsItsOldPictureOrItsNewOneAndNothingElse)
{
    open();
    ChatBarPanel& panel = *bar().panel();
    ASSERT_TRUE(panel.isCutToContent());
    ChatBarSurface& surface = bar().view()->surface();
    const QRect before = panel.geometry();
    // The column the panel grows into, above its bottom edge.
    const QRect column(before.left(), 0, before.width(), before.bottom() + 1);
    const auto shownNow = [&] {
        XSync(display(), False);
        return test::grabScreen(display(), column);
    };
    ASSERT_TRUE(processEventsUntil([&] { return !shownNow().isNull(); }));
    // Nothing here lives on its own: once the server's picture stands still
    // the panel is drawn and done.
    ASSERT_TRUE(test::processEventsUntilStill(shownNow)) << "the open bar's picture never stood still";
    const QImage old = shownNow();
    // What the server shows of the panel the moment its shape changes, and
    // where it shows it, before the event loop runs again.
    struct Moment {
        QImage shown;
        std::vector<QRect> cut;
        QPoint at;
    };
    std::vector<Moment> moments;
    QObject::connect(&surface, &ChatBarSurface::shapeChanged, &panel, [&] {
        moments.push_back({shownNow(), X11Probe::boundingRegion(display(), panel.winId()), panel.pos()});
    });
    surface.field().setText(QStringLiteral("Find the invoices from March, put them in one folder, and tell me the "
                                           "total of the ones from the garage and from the dentist together"));
    ASSERT_TRUE(processEventsUntil([&] { return panel.height() > before.height(); })) << "the bar did not grow";
    const auto cutNow = [&] {
        QRegion cut;
        for (const QRect& part : X11Probe::boundingRegion(display(), panel.winId())) {
            cut += part;
        }
        return cut;
    };
    EXPECT_TRUE(processEventsUntil([&] { return cutNow() == surface.drawnRegion(); })) << "the grown bar is not shown";
    ASSERT_TRUE(test::processEventsUntilStill(shownNow)) << "the grown bar's picture never stood still";
    const QImage now = shownNow();
    ASSERT_FALSE(moments.empty());
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 24;
    };
    int read = 0;
    int neither = 0;
    for (const Moment& moment : moments) {
        for (const QRect& part : moment.cut) {
            const QRect inColumn = part.translated(moment.at - column.topLeft()).intersected(moment.shown.rect());
            for (int y = inColumn.top(); y <= inColumn.bottom(); y += 2) {
                for (int x = inColumn.left(); x <= inColumn.right(); x += 2) {
                    const QColor shown = moment.shown.pixelColor(x, y);
                    ++read;
                    neither += !near(shown, old.pixelColor(x, y)) && !near(shown, now.pixelColor(x, y));
                }
            }
        }
    }
    ASSERT_GT(read, 0);
    EXPECT_LT(neither * 50, read) << neither << " of " << read
                                  << " pixels shown while the panel grew were neither its old picture nor its new one";
}

TEST_F(ChatBarDesktopTest, AKeyPressTimeGivesTheFieldTheKeyboard)
{
    QWidget other;
    other.setGeometry(600, 400, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return other.isActiveWindow(); }));
    // 0 is the server's "now".
    bar().show(0U);
    chat->advance(500ms);
    EXPECT_TRUE(processEventsUntil([&] { return bar().panel()->isActiveWindow(); }));
    EXPECT_TRUE(bar().view()->surface().field().editor()->hasFocus());
}

// A card answered or a browser raised took the keyboard: a click in the
// field gives it back to the bar, and what is typed next lands there.
TEST_F(ChatBarDesktopTest, AClickInTheFieldTakesTheKeyboardBackFromAnotherProgram)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return bar().panel()->isActiveWindow(); }));
    test::ForeignWindows others(session().displayName().toUtf8());
    const unsigned long other = others.create(QRect(10, 10, 200, 150));
    ASSERT_NE(other, 0UL);
    others.focus(other);
    ASSERT_TRUE(processEventsUntil([&] { return !bar().panel()->isActiveWindow(); }));

    QWidget& editor = *bar().view()->surface().field().editor();
    X11Probe::click(display(), editor.mapToGlobal(editor.rect().center()));
    EXPECT_TRUE(processEventsUntil([&] { return bar().panel()->isActiveWindow(); })) << "the click took the keyboard";
    X11Probe::type(display(), QStringLiteral("hi there"));
    EXPECT_TRUE(processEventsUntil([&] { return bar().view()->surface().field().text() == u"hi there"; }))
        << "typed: " << bar().view()->surface().field().text().toStdString();
    EXPECT_EQ(bar().phase(), ChatBarPhase::visible);
}

} // namespace
} // namespace nemi
