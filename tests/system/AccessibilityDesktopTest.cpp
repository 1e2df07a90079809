#include "platform/linux/X11DesktopWindow.h"
#include "system/DesktopTargets.h"
#include "system/SystemAXProbe.h"

#include "support/overlay/AccessibleDesktop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

namespace nemi {
namespace {

using test::eventually;

int argc = 1;
char programName[] = "nemi_system_tests";
char* argv[] = {programName, nullptr};

// The fixture program's windows on a private desktop: a button whose text is
// a label inside it, a focused password field, and a dialog with a default
// button.
class AccessibilityDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto started = test::AccessibleDesktop::start({NEMI_AX_FIXTURE, "{fd}"});
        ASSERT_TRUE(started) << started.error().message.toStdString();
        desktop_ = std::move(*started);
        accessibility_ = desktop_->accessibility;
    }

    void TearDown() override
    {
        accessibility_.reset();
        desktop_.reset();
    }

    void setEnabled(bool on) { desktop_->setEnabled(on); }
    std::int32_t fixturePID() const { return desktop_->programPID(); }

    QCoreApplication app_{argc, argv};
    std::unique_ptr<test::AccessibleDesktop> desktop_;
    std::shared_ptr<AtspiAccessibility> accessibility_;
};

TEST_F(AccessibilityDesktopTest, ProbesAnotherAppsButtonsPasswordFieldAndDialog)
{
    SystemAXProbe probe(accessibility_);
    const GlobalPoint onLabel{60, 40};
    const auto button = eventually([&] { return probe.element(onLabel); },
        [](const std::optional<ElementProbe>& found) { return found && found->role == QStringLiteral("AXButton"); });
    ASSERT_TRUE(button) << "nothing under the label";
    EXPECT_EQ(button->role, QStringLiteral("AXButton"));
    EXPECT_EQ(button->label, QStringLiteral("Send invoice")) << "the label inside names the button";
    EXPECT_EQ(button->ownerPID, fixturePID());
    EXPECT_EQ(button->sheet, std::nullopt) << "a plain window";
    EXPECT_FALSE(probe.hung());
    EXPECT_FALSE(probe.apiDisabled());

    const auto focused = eventually([&] { return probe.focusedElement(); },
        [](const std::optional<ElementProbe>& found) { return found.has_value(); });
    ASSERT_TRUE(focused) << "no focus found";
    EXPECT_EQ(focused->role, QStringLiteral("AXTextField"));
    EXPECT_TRUE(focused->isSecure);
    EXPECT_EQ(focused->label, QStringLiteral("Password"));

    const GlobalPoint onCancel{560, 140};
    const auto inDialog = probe.element(onCancel);
    ASSERT_TRUE(inDialog);
    EXPECT_EQ(inDialog->role, QStringLiteral("AXButton"));
    EXPECT_EQ(inDialog->label, QStringLiteral("Cancel"));
    EXPECT_EQ(inDialog->sheet,
        (SheetInfo{SheetInfo::Kind::dialog, QStringLiteral("Delete"), QStringLiteral("The file will be gone.")}));
    EXPECT_EQ(probe.urlHost(fixturePID()), std::nullopt) << "no web page";

    // Without a desktop there are no icons to act on.
    const std::shared_ptr<X11DesktopWindow> desktopWindow
        = X11DesktopWindow::open(desktop_->display().name().toLocal8Bit());
    ASSERT_NE(desktopWindow, nullptr);
    const DesktopTargets targets
        = DesktopTargets::live(accessibility_, desktop_->desktop, [desktopWindow] { return desktopWindow->owner(); });
    EXPECT_TRUE(targets.icons().empty());
    EXPECT_EQ(targets.trash(), std::nullopt);
    EXPECT_EQ(targets.closeButton(fixturePID()), std::nullopt);

    // Pressing Cancel closes the dialog.
    const auto cancel = accessibility_->elementAt(onCancel);
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(accessibility_->press(*cancel));
    const auto gone = eventually([&] { return probe.element(onCancel); },
        [](const std::optional<ElementProbe>& found) { return !found.has_value(); });
    EXPECT_EQ(gone, std::nullopt);

    // A stopped app answers nothing, and the probe says so in its time.
    ASSERT_EQ(::kill(fixturePID(), SIGSTOP), 0);
    EXPECT_EQ(probe.element(onLabel), std::nullopt);
    EXPECT_TRUE(probe.hung());
    ASSERT_EQ(::kill(fixturePID(), SIGCONT), 0);

    setEnabled(false);
    EXPECT_EQ(probe.element(onLabel), std::nullopt);
    EXPECT_TRUE(probe.apiDisabled());
}

} // namespace
} // namespace nemi
