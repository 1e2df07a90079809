// Focus rings follow the keyboard, not the focus: two pill buttons in a
// window, the focus moved by Tab, by the window itself and by a hidden
// control, with clicks between, and the ring read from the pixels.

#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class FocusRingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* row = new QHBoxLayout(&window);
        row->addWidget(&first);
        row->addWidget(&second);
        // Room to click that takes no focus.
        row->addSpacing(120);
        first.setText(QStringLiteral("Keep"));
        second.setText(QStringLiteral("Delete"));
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static bool ringed(NemiPillButton& button)
    {
        const QImage drawn = button.grab().toImage();
        const QPointF left(button.visualRect().left() - 2, button.visualRect().center().y());
        return test::closeTo(test::pixelAt(drawn, left * drawn.devicePixelRatio()),
            toQColor(NemiPalette::focusRing, ColorScheme::light), 12);
    }

    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    void clickAside()
    {
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(window.width() - 20, window.height() / 2));
    }

    // The application first: the design watches its clicks.
    QApplication& app = test::designApplication();
    test::TestDesign design;
    QWidget window;
    NemiPillButton first{design.context, NemiPillButtonStyle{}};
    NemiPillButton second{design.context, NemiPillButtonStyle{}};
};

TEST_F(FocusRingsTest, TabShowsTheRingAndAClickPutsItAwayUntilTheNextTab)
{
    // As a window gives its first control the focus when it opens.
    first.setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(first.hasFocus());
    EXPECT_FALSE(ringed(first)) << "no key moved it";

    tab();
    ASSERT_TRUE(second.hasFocus());
    EXPECT_TRUE(ringed(second));

    // A click that moves no focus still puts the ring away.
    clickAside();
    ASSERT_TRUE(second.hasFocus());
    EXPECT_FALSE(ringed(second));

    // Focus that moves by itself after the click (the control with it
    // hides) draws none either, also after Tab had moved it before.
    second.hide();
    ASSERT_TRUE(first.hasFocus());
    EXPECT_FALSE(ringed(first));

    second.show();
    tab();
    ASSERT_TRUE(second.hasFocus());
    EXPECT_TRUE(ringed(second));
    // The same move once the keyboard is in use keeps its ring.
    second.hide();
    ASSERT_TRUE(first.hasFocus());
    EXPECT_TRUE(ringed(first));
}

} // namespace
} // namespace nemi
