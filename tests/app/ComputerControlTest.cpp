#include "app/ComputerControl.h"

#include "ui/design/NemiToast.h"
#include "ui/design/NemiToastPanel.h"
#include "ui/design/NemiToastPresenter.h"

#include "support/app/ModelHarness.h"
#include "support/design/TestDesign.h"
#include "support/overlay/X11Session.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace nemi {
namespace {

// The switch over the model, telling the person through the floating toast
// panel on the private X screen, where no other window of the program is.
class ComputerControlTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::X11Test::SetUp());
        // Made once the application is, on the X screen.
        harness = std::make_unique<test::ModelHarness>();
        harness->make();
        design.accessibility.reduces = true;
    }

    std::unique_ptr<test::ModelHarness> harness;
    test::TestDesign design;
    NemiToastPresenter toasts{design.context, [] { return QPoint(300, 300); }, [] { return false; }};
};

TEST_F(ComputerControlTest, SwitchingItOnSaysSoOnTheScreenOnceAndOnlyWhenItWasOff)
{
    ComputerControl control(*harness->model, toasts);
    EXPECT_FALSE(control.isEnabled());
    control.allow();
    EXPECT_TRUE(control.isEnabled());

    NemiToastPanel* panel = toasts.panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
    EXPECT_TRUE(processEventsUntil([&] { return panel->windowOpacity() >= 1.0; }));
    EXPECT_EQ(panel->toast().message().text,
        QStringLiteral("Nemi does things on its own now. You can switch that off in Settings."));
    const QRect pill = panel->toast().pillRect().translated(panel->pos()).toRect();
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(pill.y() + pill.height(), visible.y() + visible.height() - ComputerControl::toastInset);
    if (const QString folder = qEnvironmentVariable("NEMI_TEST_SHOTS"); !folder.isEmpty()) {
        QGuiApplication::primaryScreen()
            ->grabWindow(0, panel->x(), panel->y(), panel->width(), panel->height())
            .save(QDir(folder).filePath(QStringLiteral("computer-use-on.png")));
    }

    control.allow();
    EXPECT_EQ(toasts.panel(), panel) << "already on: no second toast";
    EXPECT_TRUE(harness->shownToast().isEmpty()) << "nothing waits in the home window's queue";
}

} // namespace
} // namespace nemi
