// The design's see-through scroll areas, offscreen.

#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiScroll.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_LE(area->verticalScrollBar()->width(), 8);
    const QImage shot = backdrop.grab().toImage();
    for (const QPointF at : {QPointF(5, 5), QPointF(150, 100), QPointF(280, 195)}) {
        EXPECT_TRUE(test::closeTo(test::pixelAt(shot, at * shot.devicePixelRatio()), QColor(200, 30, 90), 1)) << at.x();
    }
    area->verticalScrollBar()->setValue(100);
    EXPECT_EQ(page->y(), -100) << "a taller page still scrolls";

    // A page that fits shows no bar.
    page->setMinimumHeight(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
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
