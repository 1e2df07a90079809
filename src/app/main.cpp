// Nemi's desktop program: one instance per user, the tray icon, the desktop
// cat, the hot keys and the link to the service.

#include "app/AppLog.h"
#include "app/LiveApp.h"
#include "app/MallocArenas.h"
#include "platform/linux/RestartHandover.h"
#include "platform/linux/SingleInstance.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    nemi::shareMallocArenas();
    // Without an X display Qt would abort with a message about its plug-ins;
    // say plainly what is missing instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("Nemi needs an X11 desktop, and DISPLAY is not set.\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Nemi"));
    QApplication::setApplicationName(QStringLiteral("Nemi"));
    QApplication::setApplicationVersion(QStringLiteral(NEMI_VERSION));
    // The cat lives in windows of its own that are never "last closed".
    QApplication::setQuitOnLastWindowClosed(false);

    // A Nemi that restarted itself is still ending: it holds the one-instance
    // socket and the hot keys until it has.
    nemi::RestartHandover::waitForPredecessor();

    // A link the desktop opened Nemi with, as its one argument.
    const QStringList arguments = QApplication::arguments();
    const std::optional<QString> link = arguments.size() > 1 ? std::optional(arguments[1]) : std::nullopt;
    nemi::SingleInstance instance(nemi::SingleInstance::defaultPath());
    const auto role = instance.start(link.value_or(nemi::SingleInstance::reopen));
    if (role && *role == nemi::SingleInstance::Role::forwarded) {
        return 0;
    }
    if (!role) {
        qCWarning(nemi::appLog).noquote() << role.error().message;
    }

    nemi::LiveApp nemi(nemi::LiveApp::Surroundings{.build = QStringLiteral(NEMI_BUILD_ID)});
    QObject::connect(&instance, &nemi::SingleInstance::received, &app,
        [&nemi](const QString& message) { nemi.shell().open(message); });
    nemi.launch(link);
    instance.serve();
    return QApplication::exec();
}
