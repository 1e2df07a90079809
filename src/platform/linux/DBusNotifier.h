#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>

namespace nemi {

// Notes through the desktop's notification service
// (org.freedesktop.Notifications). Asks what the server does before each
// note, so a server that reads markup gets the text escaped and shows it as
// written, even after the server was replaced.
class DBusNotifier final : public Notifier {
public:
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

    void notify(const QString& text) override;

private:
    QDBusConnection bus_;
};

} // namespace nemi
