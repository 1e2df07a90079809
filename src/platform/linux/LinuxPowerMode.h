#pragma once

#include "platform/PowerMode.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace nemi {

// Whether the machine saves power, as the power profiles service on the
// system bus says: its "power-saver" profile is low-power mode. The profile
// is asked for at start, without waiting on the answer, and followed through
// the service's property changes; a service that starts later is asked as
// it appears, and one that goes takes low-power mode with it. Without the
// service (not installed, or no system bus) the answer stays "not low power",
// said once in the log. Lives on the GUI thread, whose event loop brings
// the answers; isLowPowerMode() is read every frame and only reads a flag.
class LinuxPowerMode final : public QObject, public PowerMode {
    Q_OBJECT

public:
    static constexpr const char* service = "net.hadess.PowerProfiles";
    static constexpr const char* path = "/net/hadess/PowerProfiles";
    static constexpr const char* interface = "net.hadess.PowerProfiles";

    // The system bus in the program; a bus of its own in a test.
    explicit LinuxPowerMode(QDBusConnection bus = QDBusConnection::systemBus());

    bool isLowPowerMode() const override { return lowPower_; }

Q_SIGNALS:
    void lowPowerModeChanged(bool lowPower);

private Q_SLOTS:
    void propertiesChanged(const QString& changedInterface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void ask();
    void setProfile(const QString& profile);
    void setLowPower(bool lowPower);
    void sayAbsent(const QString& why);

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    bool lowPower_ = false;
    bool saidAbsent_ = false;
};

} // namespace nemi
