#include "platform/linux/AlertAnnouncer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <mutex>

namespace nemi {

namespace {

// The window an alert shows in: one pixel just off the screen's corner,
// out of the window manager's hands, taking neither clicks nor the keyboard.
// Not a tool tip: Qt tells no screen reader that one shows.
class AlertWindow final : public QWidget {
public:
    AlertWindow()
        : QWidget(nullptr,
            Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus
                | Qt::WindowTransparentForInput)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(-1, -1, 1, 1);
    }

    QString text;
};

class AccessibleAlert final : public QAccessibleWidget {
public:
    explicit AccessibleAlert(AlertWindow* window)
        : QAccessibleWidget(window, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<AlertWindow*>(widget())->text : QString();
    }
};

QAccessibleInterface* alertInterface(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<AlertWindow*>(object)) {
        return new AccessibleAlert(window);
    }
    return nullptr;
}

} // namespace

AlertAnnouncer::AlertAnnouncer() = default;

AlertAnnouncer::~AlertAnnouncer() = default;

void AlertAnnouncer::announce(const QString& text)
{
    if (!QAccessible::isActive() || text.isEmpty()) {
        return;
    }
    if (!alert_) {
        static std::once_flag installed;
        std::call_once(installed, [] { QAccessible::installFactory(&alertInterface); });
        alert_ = std::make_unique<AlertWindow>();
    }
    auto& window = static_cast<AlertWindow&>(*alert_);
    // Shown again, it is a new alert to the screen reader.
    window.hide();
    window.text = text;
    window.show();
    QAccessibleEvent alert(&window, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace nemi
