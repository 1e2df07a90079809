#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace nemi {

// Named notifications between the app's parts that do not know each other
// (a menu item asks an open approval card to take focus). Start-up makes
// one. Posted on the GUI thread, they reach every observer before post()
// returns; posted on another thread, they reach it on the GUI thread.
class AppNotifications final : public QObject {
    Q_OBJECT

public:
    // An open approval card takes the keyboard focus.
    static const QString approvalFocusRequested;
    // An approval card went unanswered for too long.
    static const QString approvalTimedOut;

    using QObject::QObject;

    void post(const QString& name);
    // Runs handler for each posting of the name, for as long as context lives.
    QMetaObject::Connection observe(const QString& name, const QObject* context, std::function<void()> handler);

Q_SIGNALS:
    void posted(const QString& name);
};

} // namespace nemi
