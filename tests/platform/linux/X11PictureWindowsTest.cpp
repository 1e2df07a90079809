#include "platform/linux/X11PictureWindows.h"

#include "platform/linux/X11Display.h"

#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Session.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

#include <memory>

namespace nemi {
namespace {

using test::rootPixel;

// A white window at (100, 100) that holds the picture windows.
class X11PictureWindowsTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        hostWindow = filledWindow(Qt::white, QRect(100, 100, 200, 150));
        ASSERT_TRUE(processEventsUntil(
            [&] { return hostWindow->windowHandle() && hostWindow->windowHandle()->isExposed(); }));
        ASSERT_TRUE(shows(QPoint(150, 150), Qt::white));
    }

    // A frameless window of one colour, shown.
    static std::unique_ptr<QWidget> filledWindow(QColor colour, const QRect& geometry)
    {
        auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        window->setGeometry(geometry);
        window->show();
        return window;
    }

    bool shows(QPoint global, QColor colour)
    {
        return processEventsUntil([&] { return rootPixel(display(), global) == colour; }, 3000);
    }

    static void paint(PictureWindow& window, QColor colour, const QRect& changed)
    {
        window.beginPicture().fill(colour);
        window.present(changed);
    }

    QWindow& host() const { return *hostWindow->windowHandle(); }

    // Made once the test's application runs.
    std::unique_ptr<QWidget> hostWindow;
};

TEST_F(X11PictureWindowsTest, APictureShowsWhereItsWindowLiesAndFollowsIt)
{
    X11PictureWindows windows;
    auto picture = windows.open(host());
    ASSERT_NE(picture, nullptr);
    picture->setGeometry(QRect(10, 20, 40, 30));
    paint(*picture, Qt::red, QRect(0, 0, 40, 30));
    EXPECT_TRUE(shows(QPoint(115, 125), Qt::red));
    EXPECT_TRUE(shows(QPoint(149, 149), Qt::red));
    EXPECT_TRUE(shows(QPoint(151, 125), Qt::white)) << "nothing beyond the window";

    picture->setGeometry(QRect(60, 20, 40, 30));
    EXPECT_TRUE(shows(QPoint(165, 125), Qt::red)) << "the picture moves with its window";
    EXPECT_TRUE(shows(QPoint(115, 125), Qt::white));

    // Only what changed is sent: the rest keeps the picture shown before.
    paint(*picture, Qt::blue, QRect(0, 0, 10, 30));
    EXPECT_TRUE(shows(QPoint(165, 125), Qt::blue));
    EXPECT_TRUE(shows(QPoint(175, 125), Qt::red));

    picture->setGeometry(QRect(60, 20, 50, 30));
    paint(*picture, Qt::green, QRect(0, 0, 1, 1));
    EXPECT_TRUE(shows(QPoint(175, 125), Qt::green)) << "a resized window shows its new picture whole";
    EXPECT_TRUE(shows(QPoint(205, 125), Qt::green));
}

TEST_F(X11PictureWindowsTest, APictureHiddenOrCoveredComesBack)
{
    X11PictureWindows windows;
    auto picture = windows.open(host());
    ASSERT_NE(picture, nullptr);
    picture->setGeometry(QRect(10, 20, 40, 30));
    picture->setVisible(false);
    paint(*picture, Qt::red, QRect(0, 0, 40, 30));
    EXPECT_TRUE(shows(QPoint(115, 125), Qt::white)) << "a hidden window shows nothing";
    picture->setVisible(true);
    EXPECT_TRUE(shows(QPoint(115, 125), Qt::red));

    const auto cover = filledWindow(Qt::black, QRect(0, 0, 400, 400));
    EXPECT_TRUE(shows(QPoint(115, 125), Qt::black)) << "another window lies over it";
    cover->hide();
    EXPECT_TRUE(shows(QPoint(115, 125), Qt::red)) << "uncovered, the picture shows again";

    picture.reset();
    EXPECT_TRUE(shows(QPoint(115, 125), Qt::white)) << "a closed window leaves its host";
}

// Counts the events the server sends when it has read a shared picture.
class CompletionCount final : public QAbstractNativeEventFilter {
public:
    explicit CompletionCount(int type)
        : m_type(type)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CompletionCount() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& kind, void* message, qintptr*) override
    {
        if (kind == "xcb_generic_event_t" && (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) == m_type) {
            ++count;
        }
        return false;
    }

    int count = 0;

private:
    int m_type;
};

TEST_F(X11PictureWindowsTest, PicturesInARowNeedNoEventsToFreeTheirBuffers)
{
    X11PictureWindows windows;
    auto picture = windows.open(host());
    ASSERT_NE(picture, nullptr);
    CompletionCount completions(XShmGetEventBase(x11::display()) + ShmCompletion);
    picture->setGeometry(QRect(10, 20, 40, 30));
    // Far more pictures than buffers, with no event handled between them:
    // each must still find a buffer the server has finished reading.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 30; ++i) {
        paint(*picture, colours[i % 3], QRect(0, 0, 40, 30));
    }
    paint(*picture, Qt::yellow, QRect(0, 0, 40, 30));
    EXPECT_TRUE(shows(QPoint(115, 125), Qt::yellow));
    EXPECT_EQ(completions.count, 0) << "each word of the server woke the event loop";
}

} // namespace
} // namespace nemi
