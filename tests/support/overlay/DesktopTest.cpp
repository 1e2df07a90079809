#include "support/overlay/DesktopTest.h"

#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace nemi::test {

namespace {

QRect screenRect()
{
    return QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size());
}

} // namespace

ClickTarget& DesktopTest::showWhiteDesktop()
{
    desktop_ = std::make_unique<ClickTarget>(QGuiApplication::primaryScreen()->geometry());
    desktop_->paintWhite();
    desktop_->show();
    EXPECT_TRUE(processEventsUntil([&] { return desktop_->windowHandle()->isExposed(); }));
    return *desktop_;
}

bool DesktopTest::startCompositor()
{
    auto started = CompositingManager::start(display());
    if (!started) {
        ADD_FAILURE() << started.error().message.toStdString();
        return false;
    }
    compositor_ = std::move(*started);
    return true;
}

QRect DesktopTest::onScreen(const Rect& desktop, int margin)
{
    const double height = QGuiApplication::primaryScreen()->geometry().height();
    return QRectF(desktop.x, height - desktop.maxY(), desktop.w, desktop.h)
        .toAlignedRect()
        .adjusted(-margin, -margin, margin, margin);
}

void DesktopTest::expectTheDesktopShowsOnceTheCompositorStops(WId overlay, QRect cat)
{
    ASSERT_NE(compositor_, nullptr);
    EXPECT_EQ(X11Probe::boundingRegion(display(), overlay), std::vector<QRect>{screenRect()})
        << "whole while composited";
    EXPECT_TRUE(showsAllOver(display(), screenRect(), cat, Qt::white)) << "the desktop shows through the window";

    compositor_->stop();
    EXPECT_TRUE(processEventsUntil([&] { return showsAllOver(display(), screenRect(), cat, Qt::white); }, 500))
        << "within half a second the desktop shows everywhere but the cat";
    EXPECT_EQ(rootPixel(display(), QPoint(0, 0)), QColor(Qt::white)) << "no pixel of ours in the corner";
    for (const QRect& part : X11Probe::boundingRegion(display(), overlay)) {
        EXPECT_TRUE(cat.contains(part)) << "the window is cut to the cat";
    }
}

void DesktopTest::expectTheWindowWholeOnceTheCompositorStarts(const std::function<WId()>& overlay, QRect cat)
{
    ASSERT_TRUE(startCompositor());
    EXPECT_TRUE(processEventsUntil(
        [&] { return X11Probe::boundingRegion(display(), overlay()) == std::vector<QRect>{screenRect()}; }))
        << "whole again";
    EXPECT_TRUE(processEventsUntil([&] { return showsAllOver(display(), screenRect(), cat, Qt::white); }));
    ASSERT_NE(desktop_, nullptr);
    const int presses = desktop_->presses;
    X11Probe::click(display(), QPoint(1300, 1040));
    EXPECT_TRUE(processEventsUntil([&] { return desktop_->presses == presses + 1; }))
        << "a click beside the cat passes";
}

} // namespace nemi::test
