// The desktop cat beside the program's own windows on small screens, as a
// person meets them with a window manager placing the windows: the home
// window and the sign-in window over the cat's place send it aside (or out
// of sight), so that no button of theirs is under it, and a person's click
// on the sign-in window's bottom button presses that button rather than the
// cat. NEMI_SCREENSHOTS keeps the sign-in window with the cat, light and
// dark.

#include "app/LiveApp.h"
#include "overlay/CatRendering.h"
#include "overlay/OverlayManager.h"
#include "overlay/ScreenMapping.h"
#include "ui/account/SignInSheet.h"
#include "ui/account/SignInSheetHost.h"
#include "ui/account/SignInView.h"
#include "ui/design/NemiPillButton.h"
#include "ui/home/HomeView.h"
#include "ui/home/HomeWindowController.h"

#include "support/overlay/X11Probe.h"
#include "support/program/ProgramTest.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace nemi {
namespace {

class CatClearanceProgramTest : public test::OpenboxProgramTest, public ::testing::WithParamInterface<QSize> {
protected:
    QSize screenSize() const override { return GetParam(); }

    // The cat's frame on the desktop (none while out of sight) meets none of
    // the widgets; the first it meets is named.
    static QString meets(const OverlayManager& overlay, const std::vector<const QWidget*>& widgets)
    {
        const Rect cat = overlay.catFrame();
        const double flip = ScreenMapping::primaryHeight();
        for (const QWidget* widget : widgets) {
            const Rect drawn = ScreenMapping::toDesktop(QRect(widget->mapToGlobal(QPoint()), widget->size()), flip);
            if (cat.w > 0 && cat.minX() < drawn.maxX() && drawn.minX() < cat.maxX() && cat.minY() < drawn.maxY()
                && drawn.minY() < cat.maxY()) {
                return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                      : widget->objectName();
            }
        }
        return {};
    }
};

TEST_P(CatClearanceProgramTest, NoButtonOfTheHomeOrSignInWindowIsUnderTheCatAndAClickPressesIt)
{
    const std::unique_ptr<LiveApp> launched
        = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    const OverlayManager& overlay = app.overlay();
    ASSERT_TRUE(processEventsUntil(
        [&] { return overlay.cat() && overlay.cat()->picture() == CatPicture::full && overlay.catFrame().w > 0; },
        60000))
        << "the cat at its place";

    HomeWindow* window = shownHomeWindow(app);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return meets(overlay, {window}).isEmpty(); }))
        << "the cat stays over the home window";

    SignInSheet* sheet = shownSignInSheet(app, *window);
    ASSERT_NE(sheet, nullptr);
    SignInView& form = sheet->view();
    const std::vector<const QWidget*> buttons{
        &form.googleButton(), &form.primaryButton(), &form.modeButton(), &sheet->notNowButton()};
    EXPECT_TRUE(processEventsUntil([&] { return meets(overlay, buttons).isEmpty(); }))
        << "the cat stays over " << meets(overlay, buttons).toStdString();
    keepInBothSchemes(app, QStringLiteral("sign-in-beside-the-cat-%1x%2").arg(GetParam().width()).arg(GetParam().height()));

    // A person's click on the bottom button presses it, once the window
    // manager has placed the sheet and the form has its height.
    QRect placed;
    int still = 0;
    ASSERT_TRUE(processEventsUntil([&] {
        const QRect now = sheet->frameGeometry();
        still = std::exchange(placed, now) == now ? still + 1 : 0;
        return still >= 5;
    }));
    ASSERT_EQ(form.modeButton().text(), QStringLiteral("Create account"));
    const QPoint bottom = form.modeButton().mapToGlobal(form.modeButton().hitRect().center());
    ASSERT_TRUE(movePointerOver(bottom));
    test::X11Probe::click(display(), bottom);
    EXPECT_TRUE(processEventsUntil([&] { return sheet->windowTitle() == QStringLiteral("Create your Nemi account"); }))
        << "the click went elsewhere: "
        << (QApplication::widgetAt(bottom) ? QApplication::widgetAt(bottom)->metaObject()->className() : "nothing")
        << " at " << bottom.x() << "," << bottom.y() << "; the button is at "
        << form.modeButton().mapToGlobal(form.modeButton().hitRect().center()).y();
    // The longer form may reach further down; the cat keeps clear of it.
    EXPECT_TRUE(processEventsUntil([&] { return meets(overlay, buttons).isEmpty(); }))
        << "the cat stays over " << meets(overlay, buttons).toStdString();
}

INSTANTIATE_TEST_SUITE_P(SmallScreens, CatClearanceProgramTest,
    ::testing::Values(QSize(1080, 720), QSize(1366, 768), QSize(1920, 1080)),
    [](const ::testing::TestParamInfo<QSize>& screen) {
        return std::to_string(screen.param.width()) + "x" + std::to_string(screen.param.height());
    });

} // namespace
} // namespace nemi
