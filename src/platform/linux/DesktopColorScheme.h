#pragma once

#include "platform/SystemColorScheme.h"

#include <QDBusConnection>
#include <QDBusVariant>

#include <optional>

typedef struct _GSettings GSettings;

namespace nemi {

// The desktop's preference as the settings portal states it
// (org.freedesktop.appearance color-scheme), else GNOME's own color-scheme
// setting, else light; both are followed as they change. The portal is asked
// without waiting, so start-up never stalls on it.
class DesktopColorScheme final : public SystemColorScheme {
    Q_OBJECT

public:
    // bus: where the portal is asked; the session bus unless told.
    explicit DesktopColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~DesktopColorScheme() override;

    ColorScheme scheme() const override { return current_; }

private Q_SLOTS:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void setPortalValue(const QVariant& value);
    void update();
    static void gnomeChanged(GSettings* settings, const char* key, void* self);

    GSettings* gnome_ = nullptr;
    std::optional<ColorScheme> portal_;
    ColorScheme current_ = ColorScheme::light;
};

} // namespace nemi
