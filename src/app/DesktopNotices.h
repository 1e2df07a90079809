#pragma once

#include "app/HotKeys.h"
#include "platform/AppNotifications.h"
#include "platform/linux/DBusNotifier.h"
#include "platform/linux/SchemeHandlerRegistration.h"
#include "platform/linux/TrayStatusItem.h"
#include "ui/cats/CatReadyNotifier.h"

#include <QByteArray>

namespace nemi {

// What the shell reaches the person through outside the program's windows:
// the program's own notices between its parts, the desktop's notifications
// and the made cat's notice over them, the tray's item, the global hot keys
// (on the given display, the default one when empty) and the registration
// that hands nemi: links to the program. Made before the home window, whose
// Create tab arms the cat's notice. GUI thread.
class DesktopNotices {
public:
    explicit DesktopNotices(const QByteArray& displayName);
    DesktopNotices(const DesktopNotices&) = delete;
    DesktopNotices& operator=(const DesktopNotices&) = delete;
    ~DesktopNotices();

    AppNotifications& notifications() { return notifications_; }
    DBusNotifier& notifier() { return notifier_; }
    CatReadyNotifier& catReady() { return catReady_; }
    TrayStatusItem& tray() { return tray_; }
    HotKeys& hotKeys() { return hotKeys_; }
    SchemeHandlerRegistration& links() { return links_; }

private:
    AppNotifications notifications_;
    DBusNotifier notifier_;
    CatReadyNotifier catReady_{notifier_, &CatReadyNotifier::applicationInFront};
    TrayStatusItem tray_;
    HotKeys hotKeys_;
    SchemeHandlerRegistration links_;
};

} // namespace nemi
