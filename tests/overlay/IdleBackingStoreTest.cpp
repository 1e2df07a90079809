#include "overlay/IdleBackingStore.h"

#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Session.h"

#include <QBackingStore>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// A child that fills itself with a colour, as the overlay's view paints
// into its window's store.
class Filler final : public QWidget {
public:
    using QWidget::QWidget;
    QColor colour = Qt::red;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

class IdleBackingStoreTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window->setGeometry(100, 100, 400, 300);
        filler = new Filler(window.get());
        filler->setGeometry(window->rect());
    }

    QColor shownAt(QPoint global) const { return test::rootPixel(display(), global); }
    bool released() const { return window->backingStore() && window->backingStore()->size() == QSize(1, 1); }

    std::unique_ptr<QWidget> window;
    Filler* filler = nullptr;
};

TEST_F(IdleBackingStoreTest, AnIdleWindowLetsGoOfItsStoreKeepsItsPictureAndPaintsWholeAgain)
{
    window->winId();
    new IdleBackingStore(*window, 100ms);
    window->show();
    ASSERT_TRUE(processEventsUntil([&] { return shownAt({300, 250}) == QColor(Qt::red); }));

    ASSERT_TRUE(processEventsUntil([&] { return released(); }, 3000));
    // The server still shows what was painted last.
    EXPECT_EQ(shownAt({300, 250}), QColor(Qt::red));

    // A change in a corner brings back a store of the window's size, painted
    // all over: no part of the window is left to a store that held nothing.
    filler->colour = Qt::blue;
    const int paintsBefore = filler->paints;
    filler->update(QRect(0, 0, 20, 20));
    ASSERT_TRUE(processEventsUntil([&] { return filler->paints > paintsBefore; }));
    ASSERT_TRUE(processEventsUntil([&] { return shownAt({300, 250}) == QColor(Qt::blue); }));
    EXPECT_EQ(window->backingStore()->size(), window->size());
    EXPECT_EQ(shownAt({105, 105}), QColor(Qt::blue));
}

// A window of the program's own above it (the cat's picture) moves away or
// goes after the store was let go: the part it bared shows the window's own
// picture, not what lay above it.
TEST_F(IdleBackingStoreTest, APartBaredAfterTheStoreWasLetGoShowsTheWindowsOwnPicture)
{
    window->winId();
    new IdleBackingStore(*window, 100ms);
    window->show();
    ASSERT_TRUE(processEventsUntil([&] { return shownAt({300, 250}) == QColor(Qt::red); }));
    QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setGeometry(250, 200, 100, 100);
    QPalette green = cover.palette();
    green.setColor(QPalette::Window, Qt::green);
    cover.setPalette(green);
    cover.setAutoFillBackground(true);
    cover.show();
    ASSERT_TRUE(processEventsUntil([&] { return shownAt({300, 250}) == QColor(Qt::green); }));
    ASSERT_TRUE(processEventsUntil([&] { return released(); }, 3000));

    cover.hide();
    EXPECT_TRUE(processEventsUntil([&] { return shownAt({300, 250}) == QColor(Qt::red); }, 3000))
        << "the bared part shows " << shownAt({300, 250}).name().toStdString();
}

TEST_F(IdleBackingStoreTest, AWindowThatKeepsPaintingKeepsItsStore)
{
    window->winId();
    new IdleBackingStore(*window, 300ms);
    window->show();
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, filler, [this] { filler->update(); });
    repaint.start(40);
    bool everReleased = false;
    processEventsUntil(
        [&] {
            everReleased = everReleased || released();
            return false;
        },
        1200);
    EXPECT_FALSE(everReleased);
    EXPECT_GT(filler->paints, 5);
}

} // namespace
} // namespace nemi
