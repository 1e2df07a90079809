#include "ui/design/NemiToast.h"

#include "support/design/TestDesign.h"
#include "support/overlay/X11Session.h"
#include "support/platform/AccessibilityBus.h"

#include <QAccessible>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nemi {
namespace {

// The application starts on a session bus of its own with the
// accessibility bus, so that alerts are posted at all.
using ToastAlertTest = test::OnAccessibilityBus<test::X11Test>;

TEST_F(ToastAlertTest, AToastIsAnnouncedOnceWhenItShows)
{
    test::TestDesign design;
    test::AlertRecorder alerts;

    NemiToastMessage message;
    message.text = QStringLiteral("Chat deleted.");
    message.systemImage = QStringLiteral("trash.fill");
    message.actionTitle = QStringLiteral("Undo");
    message.action = [] {};
    NemiToast toast(design.context, message);
    EXPECT_TRUE(alerts.objects().empty());
    toast.show();
    EXPECT_EQ(alerts.objects(), std::vector<QObject*>{&toast});
    toast.hide();
    toast.show();
    EXPECT_EQ(alerts.objects().size(), 1u);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&toast)->text(QAccessible::Name),
        QStringLiteral("Chat deleted. Undo available."));
}

} // namespace
} // namespace nemi
