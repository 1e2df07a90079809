// The program's desktop cat for the overlay measure: the object graph of
// `nemi` (settings, cat store, the clip renderer over the store, the X11
// window scan), drawing the cat of "NEMI_PET_CLIPS". With --walk the cat is
// sent walking again whenever it stops, as the walking measure wants.
//
//   nemi-overlay-host [--walk] [--tour] [--seed N] [--ready-fd N] [--report FILE] [--shown FILE]
//
// --seed: the rest life's walk and the renderer's rolls (idle clips,
// transition variants) from this seed instead of the system's random
// source, so that two runs, of one build or of two, rest alike.
// --tour: once ready, the cat is shown jumping, acting and answering in
// turn, a few seconds each, as the app's menu and the agent ask for them.
// --ready-fd: one line to that file descriptor once the cat is ready (with
// --walk, once it walks), the clips it decodes on starting are all decoded
// (its decode cache unchanged for a few seconds: the measure is of a cat
// that sits or walks, not of one that starts) and its frame rate has settled. --report: the
// decode cache's bytes, rewritten every second (the bytes it holds, packed but the
// playing clip, then the most it held at any time since the start). --shown: each time
// the cat is drawn again, a line "SECONDS CLIP FRAME MIRRORED" (media time;
// MIRRORED 1 or 0), and once it is ready a line "ready SECONDS", so that the
// floor program can show the same pictures at the same times; written out
// every second.

#include "app/MallocArenas.h"
#include "cats/BackgroundClipDurations.h"
#include "cats/CatStore.h"
#include "cats/NetworkCatDownloader.h"
#include "cats/decoding/linux/DecoderProcesses.h"
#include "overlay/MediaTime.h"
#include "overlay/OverlayManager.h"
#include "overlay/linux/X11WindowScan.h"
#include "platform/linux/GSettingsReducedMotion.h"
#include "platform/linux/LinuxPowerMode.h"
#include "platform/linux/QtSettingsStore.h"
#include "platform/linux/XdgEnvironment.h"
#include "render/ClipCatRenderer.h"
#include "render/ClipRendererFactory.h"
#include "support/overlayenv/OverlayDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include <unistd.h>

namespace {

// Seconds the frame rate takes to come down to the resting rate once ready.
constexpr int settleMs = 2000;
// Looks (one a second) at an unchanged decode cache after which the clips
// the cat decodes on starting are taken as decoded, and the decoder, idle
// since, as unloaded.
constexpr int quietLooks = 5;

} // namespace

int main(int argc, char* argv[])
{
    nemi::shareMallocArenas();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Nemi"));
    QApplication::setApplicationName(QStringLiteral("Nemi"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList args = QApplication::arguments();
    const bool walks = args.contains(QStringLiteral("--walk"));
    const bool tours = args.contains(QStringLiteral("--tour"));
    const qsizetype readyAt = args.indexOf(QStringLiteral("--ready-fd"));
    const int readyFd = readyAt >= 0 && readyAt + 1 < args.size() ? args[readyAt + 1].toInt() : -1;
    const qsizetype reportAt = args.indexOf(QStringLiteral("--report"));
    const QString report = reportAt >= 0 && reportAt + 1 < args.size() ? args[reportAt + 1] : QString();
    const qsizetype shownAt = args.indexOf(QStringLiteral("--shown"));
    QFile shownFile(shownAt >= 0 && shownAt + 1 < args.size() ? args[shownAt + 1] : QString());
    if (!shownFile.fileName().isEmpty() && !shownFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning("nemi-overlay-host: the shown pictures' file cannot be written");
        return 1;
    }
    QByteArray shown;
    const qsizetype seedAt = args.indexOf(QStringLiteral("--seed"));
    const std::optional<std::uint64_t> seed = seedAt >= 0 && seedAt + 1 < args.size()
        ? std::optional(args[seedAt + 1].toULongLong())
        : std::nullopt;

    // The program's settings file, as the program finds it.
    nemi::QtSettingsStore settings(nemi::QtSettingsStore::programFile(
        nemi::xdgFoldersOf(QProcessEnvironment::systemEnvironment(), QDir::homePath())));
    // As the program has it, though nothing downloads here.
    QNetworkAccessManager network;
    nemi::NetworkCatDownloader downloader(network);
    nemi::CatStore catStore(nemi::CatStore::defaultBundleRoot(), nemi::CatStore::defaultUserRoot(), settings,
        downloader);
    nemi::LinuxPowerMode powerMode;
    // The module of the same build, in reader processes as the program has it.
    nemi::DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE));
    const nemi::BackgroundClipDurations durations(decoder.source());
    const nemi::GSettingsReducedMotion reducedMotion;

    nemi::OverlayManager::Environment environment;
    environment.powerMode = &powerMode;
    environment.makeRenderer = nemi::clipRendererFactory(catStore, durations, reducedMotion,
        nemi::movieDecoder(decoder.source(), [&decoder] { return decoder.readersDown(); }));
    environment.windowScan = nemi::x11WindowScan();
    if (seed) {
        environment.lifeSeed = *seed;
    }
    // The rest as the program picks it.
    nemi::test::OverlayDefaults defaults;
    nemi::OverlayManager overlay(defaults.fill(std::move(environment)), settings);
    auto* cat = dynamic_cast<nemi::ClipCatRenderer*>(overlay.cat());
    if (cat && seed) {
        // One source for both: the renderer asks for them in the same order each run.
        auto rolls = std::make_shared<std::mt19937_64>(*seed);
        const auto roll = [rolls] { return std::uniform_real_distribution<double>(0, 1)(*rolls); };
        cat->variantRoll = roll;
        cat->idleRoll = roll;
    }
    if (cat && shownFile.isOpen()) {
        cat->onLookChanged = [&shown](const nemi::ClipCatRenderer::Shown& picture) {
            shown += QByteArray::number(nemi::mediaTime(), 'f', 6) + ' ' + picture.clip.toUtf8() + ' '
                + QByteArray::number(picture.frame) + ' ' + (picture.mirrored ? "1\n" : "0\n");
        };
    }

    QTimer keepWalking;
    QObject::connect(&keepWalking, &QTimer::timeout, [&overlay] {
        if (overlay.engine().snapshot().personality != nemi::PersonalityState::walk) {
            overlay.engine().forcePersonality(nemi::PersonalityState::walk, nemi::mediaTime(), 1e9);
        }
    });

    // Each shown for a few seconds, as the menu or the agent would ask.
    const nemi::AnimationName sights[] = {nemi::AnimationName::jumpTakeoff, nemi::AnimationName::jumpAir,
        nemi::AnimationName::jumpLand, nemi::AnimationName::celebrate, nemi::AnimationName::confused,
        nemi::AnimationName::pushLeft, nemi::AnimationName::pushRight, nemi::AnimationName::thinking,
        nemi::AnimationName::attend};
    std::size_t sight = 0;
    QTimer touring;
    QObject::connect(&touring, &QTimer::timeout, [&] {
        overlay.requestAnimation(sights[sight++ % std::size(sights)], overlay.eventTime() + 2.5);
        overlay.present();
    });

    bool ready = false;
    std::pair<std::size_t, std::int64_t> cacheSeen{0, 0};
    int quiet = 0;
    // Written again only when it changes: the measured run should not pay
    // for a file rewritten every second.
    QByteArray reported;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!report.isEmpty() && cat) {
            const QByteArray line = QByteArray::number(static_cast<qint64>(cat->supply().cache().heldBytes())) + ' '
                + QByteArray::number(static_cast<qint64>(cat->supply().cache().peak())) + '\n';
            if (line != reported) {
                QFile out(report);
                if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(line) == line.size()) {
                    reported = line;
                }
            }
        }
        if (shownFile.isOpen() && !shown.isEmpty()) {
            shownFile.write(shown);
            shownFile.flush();
            shown.clear();
        }
        const bool loaded = !cat || cat->loadState() == nemi::ClipCatRenderer::LoadState::ready;
        if (cat) {
            const std::pair cacheNow{cat->supply().cache().size(), cat->supply().cache().peak()};
            quiet = cacheNow == cacheSeen ? quiet + 1 : 0;
            cacheSeen = cacheNow;
        }
        const bool decoded = !cat || quiet >= quietLooks;
        if (loaded && walks && !keepWalking.isActive()) {
            keepWalking.start(100);
        }
        if (loaded && tours && !touring.isActive()) {
            touring.start(3000);
        }
        // A walking cat is ready once it walks its loop: finishing its act,
        // standing up and setting off first is not walking.
        const bool walking = overlay.engine().snapshot().phase == nemi::PetPhase::walking && cat && !cat->holdsGait();
        if (!ready && loaded && decoded && (!walks || walking)) {
            ready = true;
            QTimer::singleShot(settleMs, [fd = readyFd, &shown] {
                shown += "ready " + QByteArray::number(nemi::mediaTime(), 'f', 6) + '\n';
                if (fd < 0) {
                    return;
                }
                const char line[] = "ready\n";
                if (write(fd, line, sizeof line - 1) < 0) {
                    return;
                }
                close(fd);
            });
        }
    });
    watch.start(1000);

    return QApplication::exec();
}
