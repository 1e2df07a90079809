#include "platform/linux/DesktopAccessibility.h"
#include "platform/linux/DesktopColorScheme.h"

#include "support/platform/CoreApplication.h"
#include "support/platform/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSignalSpy>
#include <QTest>

#include <gio/gio.h>

#include <gtest/gtest.h>

#include <memory>

namespace nemi {
namespace {

// The desktop's settings in GLib's memory backend, so the developer's own are
// never touched; nothing when the schemas are not installed.
GSettings* memorySettings(const char* schemaId)
{
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schemaId, TRUE) : nullptr;
    if (!schema) {
        return nullptr;
    }
    g_settings_schema_unref(schema);
    return g_settings_new(schemaId);
}

TEST(DesktopAccessibility, ReadsContrastAndTextScaleAsTheyChange)
{
    GSettings* a11y = memorySettings("org.gnome.desktop.a11y.interface");
    GSettings* desktop = memorySettings("org.gnome.desktop.interface");
    if (!a11y || !desktop) {
        GTEST_SKIP() << "The desktop schemas are not installed.";
    }
    const DesktopAccessibility settings;
    EXPECT_FALSE(settings.increasesContrast());
    EXPECT_DOUBLE_EQ(settings.textScale(), 1.0);
    EXPECT_FALSE(settings.reducesTransparency());

    g_settings_set_boolean(a11y, "high-contrast", TRUE);
    g_settings_set_double(desktop, "text-scaling-factor", 1.5);
    g_settings_set_boolean(desktop, "enable-animations", FALSE);
    EXPECT_TRUE(settings.increasesContrast());
    EXPECT_DOUBLE_EQ(settings.textScale(), 1.5);
    EXPECT_TRUE(settings.reducesMotion());
    g_object_unref(a11y);
    g_object_unref(desktop);
}

TEST(DesktopAccessibility, AsksTheAccessibilityBusWhetherAScreenReaderRuns)
{
    test::coreApplication();
    auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::installed, QString());
    ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
    {
        QDBusConnection connection = QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("app"));
        // Without a running accessibility bus, none runs; asking starts nothing.
        const DesktopAccessibility settings(connection);
        EXPECT_FALSE(settings.screenReaderRunning());
        const QDBusReply<void> started = connection.interface()->startService(QStringLiteral("org.a11y.Bus"));
        ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
        EXPECT_FALSE(settings.screenReaderRunning());

        QDBusMessage enable = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        enable << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
               << QVariant::fromValue(QDBusVariant(true));
        ASSERT_EQ(connection.call(enable).type(), QDBusMessage::ReplyMessage);
        EXPECT_TRUE(settings.screenReaderRunning());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    EXPECT_FALSE(DesktopAccessibility(QDBusConnection(QStringLiteral("none"))).screenReaderRunning());
}

TEST(DesktopColorScheme, FollowsGnomesPreferenceWithoutAPortal)
{
    test::coreApplication();
    GSettings* desktop = memorySettings("org.gnome.desktop.interface");
    if (!desktop) {
        GTEST_SKIP() << "The desktop interface schema is not installed.";
    }
    DesktopColorScheme scheme(QDBusConnection(QStringLiteral("none")));
    EXPECT_EQ(scheme.scheme(), ColorScheme::light);
    QSignalSpy changes(&scheme, &SystemColorScheme::changed);
    g_settings_set_string(desktop, "color-scheme", "prefer-dark");
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheme.scheme() == ColorScheme::dark; }, 5000));
    EXPECT_EQ(changes.count(), 1);
    g_settings_set_string(desktop, "color-scheme", "default");
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheme.scheme() == ColorScheme::light; }, 5000));
    g_object_unref(desktop);
}

// The settings portal's one method and signal that the scheme uses.
class FakePortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint value = 1;

public Q_SLOTS:
    // Older portals wrap the value in a second variant; answered that way.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme")) {
            return QDBusVariant(QVariant());
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }
};

TEST(DesktopColorScheme, TakesThePortalsPreferenceAndItsChanges)
{
    test::coreApplication();
    auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, QString());
    ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
    QDBusConnection portalSide = QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("portal"));
    FakePortal portal;
    ASSERT_TRUE(portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
        QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    auto scheme = std::make_unique<DesktopColorScheme>(QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("app")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheme->scheme() == ColorScheme::dark; }, 5000));

    QSignalSpy changes(scheme.get(), &SystemColorScheme::changed);
    QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
            << QVariant::fromValue(QDBusVariant(2u));
    portalSide.send(changed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheme->scheme() == ColorScheme::light; }, 5000));
    EXPECT_EQ(changes.count(), 1);

    scheme.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
}

} // namespace
} // namespace nemi

#include "DesktopSettingsTest.moc"
