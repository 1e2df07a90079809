#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QObject>

#include <map>
#include <memory>

namespace nemi {

// Notes through the desktop's notification service
// (org.freedesktop.Notifications). Asks what the server does before each
// note, so a server that reads markup gets the text escaped and shows it as
// written, even after the server was replaced. A tagged note names the id
// the server gave the tag's last note as the one it replaces. Permission is
// a server that answers GetServerInformation: there is nothing to grant.
class DBusNotifier final : public Notifier {
public:
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

    void notify(const QString& text) override;
    void notifyReplacing(const QString& tag, const QString& text) override;
    void requestPermission(std::function<void(bool granted)> answer) override;

private:
    // Sends the note replacing `replaces` (0: none); `shown` gets the id the
    // server gave it.
    void show(const QString& text, uint replaces, std::function<void(uint id)> shown);

    QDBusConnection bus_;
    // Holds the calls still waiting for their answers, which end with the notifier.
    std::unique_ptr<QObject> calls_ = std::make_unique<QObject>();
    // The id of each tag's last note; the object lives as long as the notes.
    std::shared_ptr<std::map<QString, uint>> lastIDs_ = std::make_shared<std::map<QString, uint>>();
};

} // namespace nemi
