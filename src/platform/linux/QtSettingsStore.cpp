#include "platform/linux/QtSettingsStore.h"

namespace nemi {

QtSettingsStore::QtSettingsStore(QObject* parent)
    : QtSettingsStore(std::make_unique<QSettings>(), parent)
{
}

QtSettingsStore::QtSettingsStore(std::unique_ptr<QSettings> settings, QObject* parent)
    : SettingsStore(parent)
    , m_settings(std::move(settings))
{
}

QVariant QtSettingsStore::value(const QString& key) const
{
    return m_settings->value(key);
}

void QtSettingsStore::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    Q_EMIT changed(key);
}

void QtSettingsStore::remove(const QString& key)
{
    m_settings->remove(key);
    Q_EMIT changed(key);
}

} // namespace nemi
