// nemi-gallery FOLDER: draws every control of the design system, in both
// schemes and every glass mode, into PNG sheets in FOLDER. It draws offscreen
// unless told another Qt platform.

#include "catsheet/CatSheet.h"
#include "chatsheet/ChatsSheet.h"
#include "gallery/Gallery.h"
#include "onboardingsheet/OnboardingSheet.h"
#include "platform/QtTimers.h"
#include "settingssheet/SettingsSheet.h"
#include "platform/linux/DesktopAccessibility.h"
#include "platform/linux/DesktopColorScheme.h"
#include "platform/linux/SilentHapticPerformer.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiHaptics.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: nemi-gallery FOLDER\n");
        return 2;
    }

    nemi::DesktopColorScheme system;
    nemi::Appearance appearance(system);
    const nemi::DesktopAccessibility accessibility;
    nemi::QtTimers timers;
    nemi::SilentHapticPerformer performer;
    nemi::NemiHaptics haptics(timers, performer);
    const nemi::DesignContext design(appearance, accessibility, haptics, timers);

    const nemi::gallery::Folders built{
        .pets = QStringLiteral(NEMI_BUILT_IN_PETS), .decoderModule = QStringLiteral(NEMI_DECODER_MODULE)};
    for (const auto& written : {nemi::gallery::writeGallery(design, arguments.at(1)),
             nemi::gallery::writeChatsSheets(design, arguments.at(1), built),
             nemi::gallery::writeLiveCatSheets(design, arguments.at(1), built),
             nemi::gallery::writeCreateStepsSheets(design, arguments.at(1), built),
             nemi::gallery::writeOnboardingSheets(design, arguments.at(1), built),
             nemi::gallery::writeSettingsSheets(design, arguments.at(1), built)}) {
        if (!written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error().message));
            return 1;
        }
        for (const QString& path : *written) {
            std::printf("%s\n", qPrintable(path));
        }
    }
    return 0;
}
