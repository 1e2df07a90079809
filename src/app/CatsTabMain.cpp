// The Cats tab of the home window in a window of its own, over the whole
// program: the desktop cat, the cat store and the service as `nemi` has
// them, so adopting a cat puts it on the desktop.

#include "app/LiveApp.h"
#include "app/MallocArenas.h"
#include "platform/linux/SingleInstance.h"
#include "ui/cats/CatsTab.h"
#include "ui/design/NemiBackground.h"
#include "ui/design/NemiToast.h"
#include "ui/design/NemiToastHost.h"

#include <QApplication>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char* argv[])
{
    nemi::shareMallocArenas();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("nemi-cats-tab needs an X11 desktop, and DISPLAY is not set.\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Nemi"));
    QApplication::setApplicationName(QStringLiteral("Nemi"));
    // One desktop cat per person: a running Nemi is opened instead.
    nemi::SingleInstance instance(nemi::SingleInstance::defaultPath());
    const auto role = instance.start(nemi::SingleInstance::reopen);
    if (role && *role == nemi::SingleInstance::Role::forwarded) {
        std::fputs("Nemi is running already; quit it to try the Cats tab on its own.\n", stderr);
        return 1;
    }

    nemi::LiveApp nemi;
    nemi.launch(std::nullopt);
    instance.serve();
    // The preview starts at the cat on the desktop, as the home window's does.
    QString previewID = nemi.catStore().activeID();
    nemi::NemiBackground window(nemi.design(), true);
    window.setWindowTitle(QStringLiteral("Nemi: Cats"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(28, 24, 28, 0);
    layout->addWidget(new nemi::CatsTab(nemi.design(),
        nemi::CatsTab::Host{
            .model = nemi.model(),
            .previewID = previewID,
            .makeStage = nemi.catStages(),
            .looks = nemi.catLooks(),
        }));
    nemi::NemiToastHost toasts(nemi.design(), nemi.toastCenter(), window, 24);
    window.resize(1080, 720);
    window.show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return QApplication::exec();
}
