#pragma once

#include "core/Result.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace nemi {

// One running Nemi per user: the first launch listens on a local socket that
// only its user may open; a later launch hands its message (a link, or
// "reopen") to the running one as one line and ends. A socket left behind by
// a Nemi that died is replaced.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Role {
        // This process is the one instance and receives later launches' messages.
        first,
        // The message went to the running instance.
        forwarded,
    };

    static constexpr qsizetype maxMessageBytes = 8 * 1024;
    static const QString reopen;

    // $XDG_RUNTIME_DIR/nemi (the desktop's per-user runtime folder).
    static QString defaultPath();

    explicit SingleInstance(QString path, QObject* parent = nullptr);

    // A message longer than one line of maxMessageBytes goes as "reopen".
    Result<Role> start(const QString& message);
    // Starts handing on the messages of later launches; those that came
    // before wait for it, so none is lost while the program is still being
    // made (a keychain read there runs an event loop of its own).
    void serve();

Q_SIGNALS:
    // A later launch's message, on the GUI thread.
    void received(const QString& message);

private:
    bool forward(const QString& message);
    void accept();
    void hand(const QString& message);

    QString path_;
    QLocalServer server_;
    bool serving_ = false;
    // Messages that came before serve(), in order.
    QStringList waiting_;
};

} // namespace nemi
