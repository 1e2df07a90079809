#include "platform/linux/DesktopAccessibility.h"

#include "platform/linux/GSettingsKey.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <gio/gio.h>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr const char* highContrastKey = "high-contrast";
constexpr const char* textScaleKey = "text-scaling-factor";
// A screen reader question never holds up a toast for longer.
constexpr int screenReaderTimeoutMs = 250;

} // namespace

DesktopAccessibility::DesktopAccessibility(QDBusConnection bus)
    : bus_(std::move(bus))
    , contrast_(openGSettings("org.gnome.desktop.a11y.interface", highContrastKey))
    , text_(openGSettings("org.gnome.desktop.interface", textScaleKey))
{
}

DesktopAccessibility::~DesktopAccessibility()
{
    for (GSettings* settings : {contrast_, text_}) {
        if (settings) {
            g_object_unref(settings);
        }
    }
}

bool DesktopAccessibility::increasesContrast() const
{
    return contrast_ && g_settings_get_boolean(contrast_, highContrastKey);
}

double DesktopAccessibility::textScale() const
{
    if (!text_) {
        return 1.0;
    }
    const double scale = g_settings_get_double(text_, textScaleKey);
    return std::isfinite(scale) ? std::clamp(scale, 0.5, 3.0) : 1.0;
}

bool DesktopAccessibility::screenReaderRunning() const
{
    if (!bus_.isConnected()) {
        return false;
    }
    QDBusMessage question = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
        QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    question << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    // Only a running accessibility bus knows; asking must not start one.
    question.setAutoStartService(false);
    const QDBusMessage reply = bus_.call(question, QDBus::Block, screenReaderTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

} // namespace nemi
