#include "platform/linux/TrayStatusItem.h"

#include "support/platform/CoreApplication.h"
#include "support/platform/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace nemi {
namespace {

// The watcher a StatusNotifier tray puts on the bus, answering on a thread
// of its own so that a blocking question from this one gets its answer.
class FakeWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)

public:
    bool hostRegistered() const { return host; }

    std::atomic<bool> host = true;
};

TEST(TrayStatusItem, DrawsTheMenuItselfOnlyWhereAStatusNotifierHostListens)
{
    test::coreApplication();
    auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, QString());
    ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
    QDBusConnection app = QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("app"));
    EXPECT_FALSE(TrayStatusItem::statusNotifierHostOn(app)) << "no watcher on the bus";

    QThread answering;
    auto* watcher = new FakeWatcher;
    watcher->moveToThread(&answering);
    QObject::connect(&answering, &QThread::finished, watcher, &QObject::deleteLater);
    answering.start();
    QDBusConnection trayside = QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("tray"));
    ASSERT_TRUE(trayside.registerObject(
        QStringLiteral("/StatusNotifierWatcher"), watcher, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(trayside.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    EXPECT_TRUE(TrayStatusItem::statusNotifierHostOn(app));
    watcher->host = false;
    EXPECT_FALSE(TrayStatusItem::statusNotifierHostOn(app)) << "a watcher without a host draws nothing";

    EXPECT_FALSE(TrayStatusItem::statusNotifierHostOn(QDBusConnection(QStringLiteral("not connected"))));

    trayside.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("tray"));
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    answering.quit();
    answering.wait();
}

} // namespace
} // namespace nemi

#include "TrayStatusItemTest.moc"
