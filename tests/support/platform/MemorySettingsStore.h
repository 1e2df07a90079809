#pragma once

#include "platform/SettingsStore.h"

#include <QHash>

namespace nemi {

// Settings held in memory, so tests start clean and can look inside.
class MemorySettingsStore final : public SettingsStore {
public:
    using SettingsStore::SettingsStore;

    QVariant value(const QString& key) const override { return m_values.value(key); }

    void setValue(const QString& key, const QVariant& value) override
    {
        m_values.insert(key, value);
        ++writes;
        Q_EMIT changed(key);
    }

    void remove(const QString& key) override
    {
        m_values.remove(key);
        ++writes;
        Q_EMIT changed(key);
    }

    // How many times a value was set or removed.
    int writes = 0;

private:
    QHash<QString, QVariant> m_values;
};

} // namespace nemi
