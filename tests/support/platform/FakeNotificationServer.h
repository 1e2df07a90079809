#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace nemi::test {

// A desktop's notification server on a test's own bus: it keeps every note
// it is sent and gives a note the id it replaces, or a new one.
class FakeNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Note {
        QString summary;
        QString body;
        uint replaces = 0;
        uint id = 0;
    };

    // Serves on the connection until unplugged.
    bool plugInto(QDBusConnection bus)
    {
        bus_ = bus;
        return bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                   QDBusConnection::ExportAllSlots)
            && bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    // No server answers any more.
    void unplug()
    {
        bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }

    QStringList capabilities{QStringLiteral("body")};
    std::vector<Note> notes;
    int informationAsked = 0;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        ++informationAsked;
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
        const QStringList&, const QVariantMap&, int)
    {
        const uint id = replaces != 0 ? replaces : ++lastID_;
        notes.push_back({summary, body, replaces, id});
        return id;
    }

private:
    QDBusConnection bus_{QString()};
    uint lastID_ = 0;
};

} // namespace nemi::test
