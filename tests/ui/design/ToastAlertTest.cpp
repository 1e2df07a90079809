#include "ui/design/NemiToast.h"

#include "support/design/TestDesign.h"
#include "support/overlay/X11Session.h"
#include "support/platform/PrivateSessionBus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nemi {
namespace {

std::vector<QObject*> alerted;

void recordAlerts(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Alert) {
        alerted.push_back(event->object());
    }
}

// Qt tells the accessibility bus of changes only while a screen reader
// listens; this test gives the app a session bus of its own on which the
// accessibility bus runs, before the application starts.
class ToastAlertTest : public test::X11Test {
protected:
    void SetUp() override
    {
        if (QCoreApplication::instance()) {
            GTEST_SKIP() << "Needs a process of its own: the application must start on the test's session bus.";
        }
        // Lives as long as the application it serves.
        static auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::installed, QString());
        ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
        {
            QDBusConnection starter = QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("starter"));
            const QDBusReply<void> started = starter.interface()->startService(QStringLiteral("org.a11y.Bus"));
            ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("starter"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", (*bus)->address().toUtf8());
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        test::X11Test::SetUp();
        ASSERT_TRUE(processEventsUntil([] { return QAccessible::isActive(); }));
    }
};

TEST_F(ToastAlertTest, AToastIsAnnouncedOnceWhenItShows)
{
    test::TestDesign design;
    alerted.clear();
    const auto before = QAccessible::installUpdateHandler(&recordAlerts);

    NemiToastMessage message;
    message.text = QStringLiteral("Chat deleted.");
    message.systemImage = QStringLiteral("trash.fill");
    message.actionTitle = QStringLiteral("Undo");
    message.action = [] {};
    NemiToast toast(design.context, message);
    EXPECT_TRUE(alerted.empty());
    toast.show();
    EXPECT_EQ(alerted, std::vector<QObject*>{&toast});
    toast.hide();
    toast.show();
    EXPECT_EQ(alerted.size(), 1u);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&toast)->text(QAccessible::Name),
        QStringLiteral("Chat deleted. Undo available."));

    QAccessible::installUpdateHandler(before);
}

} // namespace
} // namespace nemi
