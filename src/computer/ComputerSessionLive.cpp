#include "computer/ComputerSession.h"

#include "system/DesktopScreenSource.h"
#include "system/DrawnRegions.h"
#include "tools/TimerQueue.h"

#include <cmath>

namespace nemi {

namespace {

std::chrono::milliseconds millisecondsOf(double seconds)
{
    return std::chrono::milliseconds(seconds > 0 ? std::llround(seconds * 1000) : 0);
}

} // namespace

std::shared_ptr<ComputerSession> ComputerSession::live(LiveParts parts, ActionLog* log, std::function<void()> onStop)
{
    ComputerPlatform& platform = parts.platform;
    if (!parts.inspection || !parts.accessibility || !platform.grabber) {
        return nullptr;
    }
    auto screen = std::make_shared<DesktopScreenSource>(parts.inspection, std::move(platform.grabber));
    if (parts.drawnRegions) {
        screen->setDrawnRegion([regions = parts.drawnRegions](std::int64_t window) { return regions->of(window); });
    }
    // Lives on the GUI thread; what is posted to it dies with it.
    auto gui = std::make_shared<QObject>();
    auto later = std::make_shared<TimerQueue>(QStringLiteral("app.vantel.pet.computer-later"), "computer-later");
    ComputerDependencies deps{
        .screen = screen,
        .input = std::move(platform.input),
        .desktop = std::make_shared<SystemDesktop>(parts.inspection),
        .ax = std::make_shared<SystemAXProbe>(std::move(parts.accessibility)),
        .labels = std::make_shared<LabelReader>(screen, std::move(platform.recognizer)),
        .pasteboard = std::move(platform.pasteboard),
        .clock = std::make_shared<SystemClock>(),
        .cards = std::move(parts.cards),
        .hud = parts.hud,
        .pointer = std::move(parts.pointer),
        .layout = std::move(platform.layout),
        .held = parts.held,
        .log = log,
        .onMain =
            [gui](ComputerDependencies::Work work) {
                QMetaObject::invokeMethod(gui.get(), std::move(work), Qt::QueuedConnection);
            },
        .later =
            [later](double seconds, ComputerDependencies::Work work) {
                later->schedule(millisecondsOf(seconds), std::move(work));
            },
        .secureInput = std::move(parts.secureInput),
        .cat = std::move(parts.cat),
        .activity = std::move(parts.activity),
        // Of its own: the watchdog fires while a step blocks the executor.
        .holdTimers = std::make_shared<TimerQueue>(QStringLiteral("app.vantel.pet.computer-hold"), "computer-hold"),
    };

    ComputerConfig config;
    config.sensitiveReadsRecent = std::move(parts.sensitiveReadsRecent);
    config.needsRestart = [onMain = deps.onMain, mark = std::move(parts.markNeedsRestart)](Permission permission) {
        onMain([mark, permission] { mark(permission); });
    };
    config.openHandler = std::move(parts.open);
    if (parts.resolveApp) {
        config.resolveApp = std::move(parts.resolveApp);
    }
    if (parts.startsTasksOnItsOwn) {
        config.startsTasksOnItsOwn = std::move(parts.startsTasksOnItsOwn);
    }
    if (parts.inputTrusted) {
        config.inputTrusted = std::move(parts.inputTrusted);
    }
    if (parts.shadowSetting) {
        config.mode = [stored = std::move(parts.shadowSetting)] { return ComputerConfig::currentMode(stored()); };
    }

    auto session = std::make_shared<ComputerSession>(std::move(deps), std::move(config));
    parts.hud->onStop = std::move(onStop);
    parts.hud->onResume = [weak = std::weak_ptr(session)] {
        if (const std::shared_ptr<ComputerSession> held = weak.lock()) {
            held->resume();
        }
    };
    session->observer().startWatching(std::move(platform.workspaces));
    return session;
}

} // namespace nemi
