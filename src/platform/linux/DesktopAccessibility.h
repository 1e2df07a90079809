#pragma once

#include "platform/AccessibilitySettings.h"
#include "platform/linux/GSettingsReducedMotion.h"

#include <QDBusConnection>

typedef struct _GSettings GSettings;

namespace nemi {

// The desktop's accessibility settings: its animation switch, GNOME's high
// contrast and text scaling factor, and whether AT-SPI reports a screen
// reader. The desktop has no setting for less transparency, so it is off.
class DesktopAccessibility final : public AccessibilitySettings {
public:
    // bus: where the accessibility bus is asked; the session bus unless told.
    explicit DesktopAccessibility(QDBusConnection bus = QDBusConnection::sessionBus());
    DesktopAccessibility(const DesktopAccessibility&) = delete;
    DesktopAccessibility& operator=(const DesktopAccessibility&) = delete;
    ~DesktopAccessibility() override;

    bool reducesMotion() const override { return motion_.reducesMotion(); }
    bool increasesContrast() const override;
    bool reducesTransparency() const override { return false; }
    bool screenReaderRunning() const override;
    double textScale() const override;

private:
    QDBusConnection bus_;
    GSettingsReducedMotion motion_;
    GSettings* contrast_ = nullptr;
    GSettings* text_ = nullptr;
};

} // namespace nemi
