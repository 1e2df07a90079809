#include "platform/linux/AtSpiStatusWatch.h"

namespace nemi {

const QString AtSpiStatusWatch::service = QStringLiteral("org.a11y.Bus");
const QString AtSpiStatusWatch::path = QStringLiteral("/org/a11y/bus");
const QString AtSpiStatusWatch::statusInterface = QStringLiteral("org.a11y.Status");
const QString AtSpiStatusWatch::propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

namespace {

const QString propertiesChangedName = QStringLiteral("PropertiesChanged");
const char* const propertiesChangedSlot = SLOT(propertiesChanged(QString, QVariantMap, QStringList));

} // namespace

AtSpiStatusWatch::AtSpiStatusWatch(QDBusConnection bus, std::function<void()> changed, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , changed_(std::move(changed))
    , owner_(service, bus_, QDBusServiceWatcher::WatchForOwnerChange)
{
    // Matched by the bus's well-known name: the signal is heard from
    // whichever process owns it, now or later.
    bus_.connect(service, path, propertiesInterface, propertiesChangedName, this, propertiesChangedSlot);
    connect(&owner_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { changed_(); });
}

AtSpiStatusWatch::~AtSpiStatusWatch()
{
    bus_.disconnect(service, path, propertiesInterface, propertiesChangedName, this, propertiesChangedSlot);
}

void AtSpiStatusWatch::propertiesChanged(const QString& interface, const QVariantMap&, const QStringList&)
{
    if (interface == statusInterface) {
        changed_();
    }
}

} // namespace nemi
