#pragma once

#include "core/policy/XdgFolders.h"
#include "platform/SettingsStore.h"

#include <QSettings>

#include <memory>

namespace nemi {

// Settings kept by QSettings in one file, with its fallbacks off: no key is
// ever read from an organisation-wide file beside it or a system-wide one,
// which another program could write. The program's every settings read goes
// through a store of this file (tests/layers/SettingsReadsTest holds that).
class QtSettingsStore final : public SettingsStore {
public:
    // The program's settings file: "Nemi/Nemi.conf" in the XDG config home.
    static QString programFile(const XdgFolders& xdg);

    explicit QtSettingsStore(const QString& file, QObject* parent = nullptr);

    // One value of the file, read by a store of its own: for a thread other
    // than a store's, which may not share it, and a new reading sees what
    // was set.
    static QVariant valueIn(const QString& file, const QString& key);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // The file the settings are kept in.
    QString fileName() const { return m_settings->fileName(); }

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace nemi
