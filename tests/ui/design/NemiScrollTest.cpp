// The design's see-through scroll areas, offscreen.

#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/OverlayScrollBar.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi {
namespace {

// A backdrop of one colour, standing for the window's.
class Backdrop final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(200, 30, 90)); }
};

class NemiScrollTest : public ::testing::Test {
protected:
    QApplication& app = test::designApplication();
    test::TestDesign design;
};

TEST_F(NemiScrollTest, AnAreaShowsTheBackdropThroughItselfAndItsPageAndScrollsOnlyUpAndDown)
{
    Backdrop backdrop;
    backdrop.resize(300, 200);
    auto* page = new QWidget;
    page->setMinimumHeight(500);
    QScrollArea* area = NemiScroll::around(design.context, page, &backdrop);
    area->setGeometry(backdrop.rect());
    backdrop.show();

    EXPECT_EQ(area->widget(), page);
    EXPECT_EQ(area->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(page->autoFillBackground()) << "taking the page turns its filling on; it is turned off again";
    EXPECT_EQ(page->width(), area->viewport()->width()) << "the page is as wide as the area";
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The page is taller than the area: its thin bar says so.
    QScrollBar* bar = OverlayScrollBar::of(*area);
    ASSERT_NE(bar, nullptr);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LE(bar->width(), 10);
    const QImage shot = backdrop.grab().toImage();
    for (const QPointF at : {QPointF(5, 5), QPointF(150, 100), QPointF(280, 195)}) {
        EXPECT_TRUE(test::closeTo(test::pixelAt(shot, at * shot.devicePixelRatio()), QColor(200, 30, 90), 1)) << at.x();
    }
    area->verticalScrollBar()->setValue(100);
    EXPECT_EQ(page->y(), -100) << "a taller page still scrolls";

    // A page that fits shows no bar.
    page->setMinimumHeight(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(bar->isVisible());
}

// A page whose height follows its width: taller when narrower. Its bar
// stands over its edge, so the page is as wide as the area whether the bar
// shows or not, and what decided the bar holds once it shows or goes.
class WrappingPage final : public QWidget {
public:
    explicit WrappingPage(int tallAtFullWidth)
        : tall_(tallAtFullWidth)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setTall(int tall)
    {
        tall_ = tall;
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    // A line more for every 8 pixels short of the area's 300.
    int heightForWidth(int width) const override { return tall_ + std::max(0, 300 - width) / 8 * 20; }
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

private:
    int tall_;
};

TEST_F(NemiScrollTest, APageWhoseHeightFollowsItsWidthKeepsItsWidthWhetherTheBarShowsOrNot)
{
    QWidget backdrop;
    backdrop.resize(300, 200);
    auto* page = new WrappingPage(200);
    QScrollArea* area = NemiScroll::around(design.context, page, &backdrop);
    area->setGeometry(backdrop.rect());
    backdrop.show();
    QScrollBar* bar = OverlayScrollBar::of(*area);
    ASSERT_NE(bar, nullptr);
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::sendPostedEvents();
    }
    int changes = 0;
    const struct {
        int tall;
        bool scrolls;
    } cases[] = {{200, false}, {260, true}, {200, false}, {201, true}, {120, false}};
    for (const auto& shape : cases) {
        const bool before = bar->isVisible();
        page->setTall(shape.tall);
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::sendPostedEvents();
        }
        changes += bar->isVisible() != before;
        EXPECT_EQ(bar->isVisible(), shape.scrolls) << shape.tall;
        EXPECT_EQ(page->width(), 300) << shape.tall;
        EXPECT_EQ(area->viewport()->width(), 300) << shape.tall;
        EXPECT_EQ(page->height(), std::max(200, shape.tall)) << shape.tall;
    }
    EXPECT_EQ(changes, 4);
}

TEST_F(NemiScrollTest, ANotchOfTheWheelMovesLinesOfTextWhateverThePagesHeight)
{
    const int lines = QApplication::wheelScrollLines() * QFontMetrics(nemiFont(NemiTextStyle::body)).lineSpacing();
    for (const int tall : {600, 6000}) {
        QWidget backdrop;
        backdrop.resize(300, 200);
        auto* page = new QWidget;
        page->setMinimumHeight(tall);
        // Laid out already: a toolkit area steps by a share of its page.
        page->resize(300, tall);
        QScrollArea* area = NemiScroll::around(design.context, page, &backdrop);
        area->setGeometry(backdrop.rect());
        backdrop.show();
        const QPoint at = area->viewport()->rect().center();
        QWheelEvent notch(QPointF(at), QPointF(area->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &notch);
        EXPECT_NEAR(area->verticalScrollBar()->value(), lines, lines / 4) << "a page " << tall << " high";
    }
}

TEST_F(NemiScrollTest, AShownBarTakesTheSchemesInkAndFollowsItWhenItTurns)
{
    QScrollArea area;
    NemiScroll::followScheme(design.context, *area.verticalScrollBar(), QMargins(0, 2, 2, 2));
    const auto thumb = [](ColorScheme scheme) { return toQColor(NemiPalette::inkSecondary, scheme, 0.5).name(QColor::HexArgb); };
    const QString& sheet = area.verticalScrollBar()->styleSheet();
    EXPECT_TRUE(sheet.contains(thumb(ColorScheme::light))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("margin: 2px 2px 2px 0px"))) << "top, right, bottom, left";

    design.appearance.setOverride(ColorScheme::dark);
    EXPECT_TRUE(area.verticalScrollBar()->styleSheet().contains(thumb(ColorScheme::dark)));
    EXPECT_NE(thumb(ColorScheme::light), thumb(ColorScheme::dark));
}

} // namespace
} // namespace nemi
