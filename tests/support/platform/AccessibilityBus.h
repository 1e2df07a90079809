#pragma once

#include "core/Result.h"
#include "support/platform/PrivateSessionBus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <gtest/gtest.h>

#include <vector>

namespace nemi::test {

// Qt tells the accessibility bus of changes only while a screen reader
// listens. This starts a session bus of the test's own with the accessibility
// bus running on it and points the application that is about to start at it,
// so that Qt reports accessibility events as it does then. Call before the
// application starts; the bus lives as long as the process.
inline Result<void> useAccessibilityBus()
{
    static auto bus = PrivateSessionBus::start(PrivateSessionBus::Services::installed, QString());
    if (!bus) {
        return std::unexpected(bus.error());
    }
    {
        QDBusConnection starter = QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("starter"));
        const QDBusReply<void> started = starter.interface()->startService(QStringLiteral("org.a11y.Bus"));
        if (!started.isValid()) {
            QDBusConnection::disconnectFromBus(QStringLiteral("starter"));
            return failure(started.error().message());
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("starter"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", (*bus)->address().toUtf8());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return {};
}

// A fixture (one with processEventsUntil) whose application starts on the
// accessibility bus above, with Qt speaking to it. Its tests need a process
// of their own: the application must not exist before.
template <class Fixture>
class OnAccessibilityBus : public Fixture {
protected:
    void SetUp() override
    {
        if (QCoreApplication::instance()) {
            GTEST_SKIP() << "Needs a process of its own: the application must start on the test's session bus.";
        }
        const Result<void> bus = useAccessibilityBus();
        ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
        ASSERT_NO_FATAL_FAILURE(Fixture::SetUp());
        ASSERT_TRUE(Fixture::processEventsUntil([] { return QAccessible::isActive(); }));
    }
};

// The objects an alert was posted for while it lives.
class AlertRecorder {
public:
    AlertRecorder()
        : before_(QAccessible::installUpdateHandler(&record))
    {
        alerted().clear();
    }
    ~AlertRecorder() { QAccessible::installUpdateHandler(before_); }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    const std::vector<QObject*>& objects() const { return alerted(); }

private:
    static std::vector<QObject*>& alerted()
    {
        static std::vector<QObject*> seen;
        return seen;
    }

    static void record(QAccessibleEvent* event)
    {
        if (event->type() == QAccessible::Alert) {
            alerted().push_back(event->object());
        }
    }

    QAccessible::UpdateHandler before_;
};

} // namespace nemi::test
