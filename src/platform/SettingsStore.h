#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace nemi {

// The user's settings: small values kept across launches under fixed keys.
class SettingsStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // An invalid QVariant when nothing is stored under the key.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

Q_SIGNALS:
    // A key was set or removed through this store.
    void changed(const QString& key);
};

} // namespace nemi
