#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace nemi {

// Tells when the AT-SPI bus says accessibility was switched on or off (its
// status properties changed), or the bus itself came or went on the session
// bus: all that can change whether computer use may read other apps. GUI
// thread; it asks nothing itself.
class AtSpiStatusWatch final : public QObject {
    Q_OBJECT

public:
    // Where the AT-SPI bus answers on the session bus, the interface of its
    // status properties and the bus's own one that reads and watches them.
    static const QString service;
    static const QString path;
    static const QString statusInterface;
    static const QString propertiesInterface;

    AtSpiStatusWatch(QDBusConnection bus, std::function<void()> changed, QObject* parent = nullptr);
    ~AtSpiStatusWatch() override;
    AtSpiStatusWatch(const AtSpiStatusWatch&) = delete;
    AtSpiStatusWatch& operator=(const AtSpiStatusWatch&) = delete;

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QDBusConnection bus_;
    std::function<void()> changed_;
    QDBusServiceWatcher owner_;
};

} // namespace nemi
