// The desktop cat beside the program's own windows on small screens, as a
// person meets them with a window manager placing the windows: the home
// window, the sign-in window and an approval card over the cat's place send
// it aside (or out of sight), so that no button of theirs is under it, and a
// person's click on the sign-in window's bottom button or on the card's
// Approve presses that button rather than the cat. NEMI_SCREENSHOTS keeps the
// sign-in window and the card with the cat, light and dark.

#include "agent/ApprovalState.h"
#include "app/LiveApp.h"
#include "overlay/CatRendering.h"
#include "overlay/OverlayManager.h"
#include "overlay/ScreenMapping.h"
#include "ui/account/SignInSheet.h"
#include "ui/account/SignInSheetHost.h"
#include "ui/account/SignInView.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/approval/RevealBox.h"
#include "ui/design/NemiPillButton.h"
#include "ui/home/HomeView.h"
#include "ui/home/HomeWindowController.h"

#include "support/overlay/X11Probe.h"
#include "support/platform/FakeXTestWatch.h"
#include "support/program/ProgramTest.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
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

    // Once the built-in cat stands at its place, drawn whole.
    static bool catAtItsPlace(const OverlayManager& overlay)
    {
        return processEventsUntil(
            [&] { return overlay.cat() && overlay.cat()->picture() == CatPicture::full && overlay.catFrame().w > 0; },
            60000);
    }

    // A person's click at the middle of the button once the pointer is
    // there: a click with the pointer still on its way would land wherever
    // the pointer last was.
    void click(const QWidget& button) const
    {
        const QPoint at = button.mapToGlobal(button.rect().center());
        ASSERT_TRUE(movePointerOver(at)) << "the pointer never reached " << at.x() << "," << at.y();
        test::X11Probe::click(display(), at);
    }
};

TEST_P(CatClearanceProgramTest, NoButtonOfTheHomeOrSignInWindowIsUnderTheCatAndAClickPressesIt)
{
    const std::unique_ptr<LiveApp> launched
        = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    const OverlayManager& overlay = app.overlay();
    ASSERT_TRUE(catAtItsPlace(overlay)) << "the cat at its place";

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

// A file call of a task the person started on another device, putting a
// launcher in the app menu, which the program's own policy asks them about
// on the high-risk card: the card comes up in the middle of the screen while
// the cat, the task not being this computer's, stays in sight. Its details
// open, the card reaches down to the cat's place; the cat stands beside it
// with no button of the card under it, and a person's click on Approve
// copies the file, the service told so.
TEST_P(CatClearanceProgramTest, NoButtonOfAnApprovalCardIsUnderTheCatAndAClickOnApprovePressesIt)
{
    const QDir homeFolder = QFileInfo(home.path("data")).dir();
    ASSERT_TRUE(homeFolder.mkpath(QStringLiteral("Downloads")));
    QFile launcher(homeFolder.filePath(QStringLiteral("Downloads/notes.desktop")));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly)
        && launcher.write("[Desktop Entry]\nType=Application\nName=Notes\nExec=true\n") > 0);
    launcher.close();

    // The test's clicks through XTest are a person's, as Approve of a
    // high-risk card takes only those.
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-card"), Start::returning,
        {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS),
            .xtestWatch = [] { return std::make_unique<test::FakeXTestWatch>(); }});
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    const OverlayManager& overlay = app.overlay();
    ASSERT_TRUE(catAtItsPlace(overlay)) << "the cat at its place";

    agent->sendText(
        QStringLiteral(R"({"v":1,"type":"tool.call","id":"copy-1","tool":"copy_file",)"
                       R"("args":{"from":"~/Downloads/notes.desktop","to":"~/data/applications/notes.desktop"},)"
                       R"("risk":"t1","task":"task-on-the-phone"})"));
    ApprovalPanel* panel = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            panel = shownApprovalPanel();
            return panel && !panel->isMoving();
        },
        test::bounds::cardShown))
        << "no card on the screen";
    // The person opens the details, and the card grows down towards the
    // cat, its top edge in place.
    ApprovalCardView& card = panel->card();
    ASSERT_NO_FATAL_FAILURE(click(card.detailsButton()));
    ASSERT_TRUE(processEventsUntil([&] { return card.state().detailsOpen() && !card.detailsReveal().isMoving(); }))
        << "the details never opened";
    std::vector<const QWidget*> parts;
    for (const NemiPillButton* button : panel->findChildren<NemiPillButton*>()) {
        if (button->isVisibleTo(panel)) {
            parts.push_back(button);
        }
    }
    ASSERT_GE(parts.size(), 2u) << "the card shows Approve and Deny";
    parts.push_back(panel);
    // Each screen has room for the cat beside the card.
    EXPECT_TRUE(processEventsUntil([&] { return overlay.catFrame().w > 0 && meets(overlay, parts).isEmpty(); }))
        << (overlay.catFrame().w > 0 ? "the cat stays over " + meets(overlay, parts).toStdString()
                                     : "the cat is out of sight");
    keepInBothSchemes(app, QStringLiteral("card-beside-the-cat-%1x%2").arg(GetParam().width()).arg(GetParam().height()));

    // Approve takes an answer once it has stood a moment in view.
    ASSERT_TRUE(processEventsUntil([&] { return !panel->holdsApproval(); }));
    ASSERT_NO_FATAL_FAILURE(click(card.approveButton()));
    const auto heard = [&](std::initializer_list<QStringView> words) {
        const std::vector<QString>& frames = agent->latest().received;
        return std::ranges::any_of(frames, [&](const QString& frame) {
            return std::ranges::all_of(words, [&](QStringView word) { return frame.contains(word); });
        });
    };
    EXPECT_TRUE(processEventsUntil([&] { return heard({u"tool.result", u"copy-1", u"\"ok\":true"}); }))
        << "the click went elsewhere: "
        << (QApplication::widgetAt(QCursor::pos()) ? QApplication::widgetAt(QCursor::pos())->metaObject()->className()
                                                   : "nothing");
    EXPECT_TRUE(QFile::exists(homeFolder.filePath(QStringLiteral("data/applications/notes.desktop"))));
}

INSTANTIATE_TEST_SUITE_P(SmallScreens, CatClearanceProgramTest,
    ::testing::Values(QSize(1080, 720), QSize(1366, 768), QSize(1920, 1080)),
    [](const ::testing::TestParamInfo<QSize>& screen) {
        return std::to_string(screen.param.width()) + "x" + std::to_string(screen.param.height());
    });

} // namespace
} // namespace nemi
