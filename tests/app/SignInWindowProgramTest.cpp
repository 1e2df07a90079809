// The sign-in window as the tray's "Sign in" opens it in the running
// program, on openbox, on a screen of 1080 by 720 and on one of 1920 by
// 1080: 480 wide, on the screen whole with its title bar, and as tall as its
// form, so that every button shows without scrolling, in either mode.
// Screenshots of both modes, light and dark.

#include "app/LiveApp.h"
#include "ui/account/SignInSheet.h"
#include "ui/account/SignInView.h"
#include "ui/design/NemiPillButton.h"
#include "ui/home/HomeWindowController.h"

#include "support/program/ProgramTest.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <gtest/gtest.h>

namespace nemi {
namespace {

template <int Width, int Height>
class SignInWindowOn : public test::OpenboxProgramTest {
protected:
    QSize screenSize() const override { return {Width, Height}; }

    void opensWithEveryButtonInSight(bool compact)
    {
        const std::unique_ptr<LiveApp> launched = launchApp();
        LiveApp& app = *launched;
        ASSERT_FALSE(app.model().signedIn());
        app.home().showSignIn();
        SignInSheet* sheet = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<SignInSheet*>(window); found && found->isVisible()) {
                    sheet = found;
                }
            }
            // Framed by openbox.
            return sheet && sheet->windowHandle()->isExposed() && sheet->frameGeometry() != sheet->geometry();
        })) << "no sign-in window";
        SignInView& view = sheet->view();
        EXPECT_EQ(view.isCompact(), compact);
        const QRect screen = sheet->screen()->availableGeometry();
        const QScrollBar& scroll = *sheet->findChild<QScrollArea*>()->verticalScrollBar();
        const auto inSight = [&](const NemiPillButton& button) {
            const QRectF drawn = button.visualRect();
            return sheet->rect().contains(
                QRect(button.mapTo(sheet, drawn.topLeft().toPoint()), drawn.size().toSize()));
        };
        const QString size = QStringLiteral("%1x%2").arg(Width).arg(Height);
        for (const bool create : {false, true}) {
            SCOPED_TRACE(create ? "create account" : "sign in");
            if (create) {
                view.switchMode();
            }
            // The name field come in, the window grown to it.
            processEventsUntil([] { return false; }, 1000);
            EXPECT_EQ(sheet->width(), SignInSheet::sheetWidth);
            EXPECT_TRUE(screen.contains(sheet->frameGeometry()))
                << "on a screen of " << size.toStdString() << " at " << sheet->frameGeometry().y() << '+'
                << sheet->frameGeometry().height();
            EXPECT_EQ(scroll.maximum(), 0) << "nothing to scroll";
            for (const NemiPillButton* button :
                {&view.googleButton(), &view.primaryButton(), &view.modeButton(), &sheet->notNowButton()}) {
                EXPECT_TRUE(inSight(*button)) << button->text().toStdString();
            }
            keepInBothSchemes(
                app, QStringLiteral("sign-in-window-") + size + (create ? QStringLiteral("-create") : QString()));
        }
    }
};

using SignInWindowProgramTest = SignInWindowOn<1920, 1080>;
using SignInWindowOnASmallScreenProgramTest = SignInWindowOn<1080, 720>;

TEST_F(SignInWindowProgramTest, IsAsTallAsItsWholeFormWithEveryButtonInSightInEitherMode)
{
    opensWithEveryButtonInSight(false);
}

// The whole form is taller than the screen leaves room for: it goes
// without the mark, its rows closer.
TEST_F(SignInWindowOnASmallScreenProgramTest, FitsTheScreenWithItsFormCompactAndEveryButtonInSightInEitherMode)
{
    opensWithEveryButtonInSight(true);
}

} // namespace
} // namespace nemi
