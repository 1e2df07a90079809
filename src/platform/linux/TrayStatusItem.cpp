#include "platform/linux/TrayStatusItem.h"

#include <QCursor>
#include <QDBusInterface>
#include <QMenu>

namespace nemi {

TrayStatusItem::TrayStatusItem(const QDBusConnection& sessionBus)
    : drawsMenuItself_(statusNotifierHostOn(sessionBus))
{
    QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
        [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
}

bool TrayStatusItem::statusNotifierHostOn(const QDBusConnection& bus)
{
    // The question Qt asks before it exports the icon.
    if (!bus.isConnected()) {
        return false;
    }
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    const QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool();
}

void TrayStatusItem::setMenu(QMenu& menu)
{
    menu_ = &menu;
    icon_.setContextMenu(&menu);
}

void TrayStatusItem::setIcon(const QIcon& icon)
{
    icon_.setIcon(icon);
    icon_.show();
}

void TrayStatusItem::setToolTip(const QString& text)
{
    icon_.setToolTip(text);
}

void TrayStatusItem::activated(QSystemTrayIcon::ActivationReason reason)
{
    // The context menu opens by itself on the other button.
    if (reason == QSystemTrayIcon::Trigger && menu_ && !menu_->isVisible()) {
        menu_->popup(QCursor::pos());
    }
}

} // namespace nemi
