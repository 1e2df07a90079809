#include "overlay/PanelFrames.h"

#include "overlay/OverlayWindow.h"

#include "support/overlay/X11Session.h"
#include "support/platform/RecordingWindowShaper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class PanelFramesTest : public test::X11Test {};

TEST_F(PanelFramesTest, OnlyTheAppsVisiblePanelsCountInDesktopPoints)
{
    test::RecordingWindowShaper shaper;
    OverlayWindow overlay(QGuiApplication::primaryScreen(), shaper);
    overlay.show();
    QWidget plain;
    plain.setGeometry(10, 10, 50, 50);
    plain.show();
    EXPECT_TRUE(ownPanelFrames().empty()) << "neither the overlay nor an ordinary window is a panel";

    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.setGeometry(100, 80, 300, 40);
    QWidget hidden(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    hidden.setGeometry(500, 80, 300, 40);
    panel.show();
    ASSERT_TRUE(processEventsUntil([&] { return panel.isVisible(); }));

    const double height = QGuiApplication::primaryScreen()->geometry().height();
    const std::vector<Rect> frames = ownPanelFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (Rect{100, height - 80 - 40, 300, 40})) << "y up from the primary screen's bottom";
}

TEST_F(PanelFramesTest, OnlyTheWindowsNamedAsWorkWindowsKeepTheCatClear)
{
    // A window of the same process that is not the program's own, as a
    // desktop-sized window a test clicks through, must not send the cat away.
    QWidget stranger;
    stranger.setGeometry(0, 0, 400, 300);
    QWidget work;
    work.setGeometry(120, 90, 200, 100);
    markWorkWindow(work);
    QWidget hidden;
    hidden.setGeometry(300, 90, 50, 50);
    markWorkWindow(hidden);
    stranger.show();
    work.show();
    ASSERT_TRUE(processEventsUntil([&] { return stranger.isVisible() && work.isVisible(); }));

    const double height = QGuiApplication::primaryScreen()->geometry().height();
    const std::vector<Rect> frames = ownWorkWindowFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (Rect{120, height - 90 - 100, 200, 100}));
}

} // namespace
} // namespace nemi
