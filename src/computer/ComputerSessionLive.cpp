#include "computer/ComputerSession.h"

#include "platform/linux/SystemKeyboardLayout.h"
#include "platform/linux/SystemPasteboard.h"
#include "platform/linux/X11InputSynth.h"
#include "platform/linux/X11ScreenGrabber.h"
#include "platform/linux/X11WorkspaceSwitches.h"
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
    std::shared_ptr<ScreenGrabber> grabber = X11ScreenGrabber::openForQt();
    if (!parts.inspection || !parts.accessibility || !parts.recognizer || !parts.events || !grabber) {
        return nullptr;
    }
    auto screen = std::make_shared<DesktopScreenSource>(parts.inspection, std::move(grabber));
    if (parts.drawnRegions) {
        screen->setDrawnRegion([regions = parts.drawnRegions](std::int64_t window) { return regions->of(window); });
    }
    // Lives on the GUI thread; what is posted to it dies with it.
    auto gui = std::make_shared<QObject>();
    auto later = std::make_shared<TimerQueue>(QStringLiteral("app.vantel.pet.computer-later"), "computer-later");
    const std::shared_ptr<SystemKeyboardLayout> layout = SystemKeyboardLayout::openForQt(parts.events);
    ComputerDependencies deps{
        .screen = screen,
        .input = std::make_shared<X11InputSynth>(
            parts.events, [layout](std::uint16_t code) { return layout->keyCode(code); }),
        .desktop = std::make_shared<SystemDesktop>(parts.inspection),
        .ax = std::make_shared<SystemAXProbe>(std::move(parts.accessibility)),
        .labels = std::make_shared<LabelReader>(screen, std::move(parts.recognizer)),
        .pasteboard = std::make_shared<SystemPasteboard>(),
        .clock = std::make_shared<SystemClock>(),
        .cards = std::move(parts.cards),
        .hud = parts.hud,
        .pointer = std::move(parts.pointer),
        .layout = layout,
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

    auto session = std::make_shared<ComputerSession>(std::move(deps), std::move(config));
    parts.hud->onStop = std::move(onStop);
    parts.hud->onResume = [weak = std::weak_ptr(session)] {
        if (const std::shared_ptr<ComputerSession> held = weak.lock()) {
            held->resume();
        }
    };
    session->observer().startWatching(X11WorkspaceSwitches::open());
    return session;
}

} // namespace nemi
