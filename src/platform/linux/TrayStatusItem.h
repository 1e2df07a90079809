#pragma once

#include "platform/StatusItem.h"

#include <QDBusConnection>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace nemi {

// The status item as a tray icon. With a StatusNotifierWatcher and its host
// on the session bus, Qt hands the icon and the menu over D-Bus and the tray
// draws the menu itself; without one, the icon sits in an XEmbed tray and
// Qt draws the menu, widgets and all. Qt decides once, and so does this.
class TrayStatusItem final : public StatusItem {
public:
    explicit TrayStatusItem(const QDBusConnection& sessionBus = QDBusConnection::sessionBus());

    // Whether a tray that draws menus itself listens on the bus.
    static bool statusNotifierHostOn(const QDBusConnection& bus);

    bool drawsMenuItself() const override { return drawsMenuItself_; }
    void setMenu(QMenu& menu) override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    // Trays take no spoken label from Qt: the tool tip says the same words,
    // and the label is only kept.
    void setAccessibleLabel(const QString& label) override { label_ = label; }
    const QString& accessibleLabel() const { return label_; }

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    bool drawsMenuItself_;
    QSystemTrayIcon icon_;
    QPointer<QMenu> menu_;
    QString label_;
};

} // namespace nemi
