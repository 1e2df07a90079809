#include "platform/linux/QtSettingsStore.h"

namespace nemi {

QString QtSettingsStore::programFile(const XdgFolders& xdg)
{
    return xdg.configHome + QStringLiteral("/Nemi/Nemi.conf");
}

QtSettingsStore::QtSettingsStore(const QString& file, QObject* parent)
    : SettingsStore(parent)
    , m_settings(std::make_unique<QSettings>(file, QSettings::IniFormat))
{
    m_settings->setFallbacksEnabled(false);
}

QVariant QtSettingsStore::valueIn(const QString& file, const QString& key)
{
    return QtSettingsStore(file).value(key);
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
