#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

#include <memory>

namespace nemi {

// Settings kept by QSettings: by default the application's native settings
// file, named by its organisation and application names.
class QtSettingsStore final : public SettingsStore {
public:
    explicit QtSettingsStore(QObject* parent = nullptr);
    // Keeps the settings in the given store (a file of its own, say).
    explicit QtSettingsStore(std::unique_ptr<QSettings> settings, QObject* parent = nullptr);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // The file the settings are kept in.
    QString fileName() const { return m_settings->fileName(); }

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace nemi
