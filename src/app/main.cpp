// Nemi's desktop program: the installed cats and the cat on the desktop.

#include "app/UnavailableCatDownloader.h"
#include "cats/CatStore.h"
#include "cats/FfmpegClipDurationReader.h"
#include "overlay/OverlayManager.h"
#include "overlay/PanelFrames.h"
#include "overlay/linux/X11WindowList.h"
#include "platform/linux/GSettingsReducedMotion.h"
#include "platform/linux/LinuxPowerMode.h"
#include "platform/linux/QtSettingsStore.h"
#include "render/ClipRendererFactory.h"
#include "tools/ComputerActivity.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Without an X display Qt would abort with a message about its plug-ins;
    // say plainly what is missing instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("Nemi needs an X11 desktop, and DISPLAY is not set.\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Nemi"));
    QApplication::setApplicationName(QStringLiteral("Nemi"));
    // The cat lives in windows of its own that are never "last closed".
    QApplication::setQuitOnLastWindowClosed(false);

    nemi::QtSettingsStore settings;
    nemi::UnavailableCatDownloader downloader;
    nemi::CatStore catStore(nemi::CatStore::defaultBundleRoot(), nemi::CatStore::defaultUserRoot(), settings,
        downloader);
    const nemi::LinuxPowerMode powerMode;
    const nemi::FfmpegClipDurationReader durations;
    const nemi::GSettingsReducedMotion reducedMotion;
    // Computer use tells it around each step's input, from its own thread.
    nemi::ComputerActivity computerActivity;

    nemi::OverlayManager::Environment environment;
    environment.powerMode = &powerMode;
    environment.reducedMotion = &reducedMotion;
    environment.computerActivity = &computerActivity;
    environment.makeRenderer = nemi::clipRendererFactory(catStore, durations, reducedMotion);
    environment.windowScan = nemi::x11WindowScan();
    nemi::OverlayManager overlay(std::move(environment), settings);
    overlay.panelFrames = nemi::ownPanelFrames;
    QObject::connect(&catStore, &nemi::CatStore::activeIDChanged, &overlay, [&overlay] { overlay.reloadCat(); });

    return QApplication::exec();
}
