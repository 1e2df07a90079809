// nemi-approval-card 'PREVIEW' [--risk high] [--computer]: shows one approval
// card with the preview's lines on this X desktop, as the device tool host
// would ask it, and prints the decision word ("approve" or "deny") when it is
// answered or times out after 60 seconds.

#include "agent/ApprovalQueue.h"
#include "platform/QtKeyMonitoring.h"
#include "platform/QtTimers.h"
#include "platform/UnknownInputOrigin.h"
#include "platform/linux/AlertAnnouncer.h"
#include "platform/linux/DesktopAccessibility.h"
#include "platform/linux/DesktopColorScheme.h"
#include "platform/linux/SilentHapticPerformer.h"
#include "platform/linux/X11Compositor.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11InputOrigin.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11WindowShaper.h"
#include "platform/linux/X11XTestWatch.h"
#include "ui/approval/ApprovalController.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/NemiToastPresenter.h"

#include <QApplication>
#include <QCursor>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

using namespace nemi;

struct Request {
    QString preview;
    QString risk = QStringLiteral("low");
    bool computer = false;
};

std::optional<Request> parse(const QStringList& arguments)
{
    Request request;
    bool havePreview = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--computer") {
            request.computer = true;
        } else if (argument == u"--risk" && i + 1 < arguments.size()) {
            request.risk = arguments[++i];
        } else if (!argument.startsWith(u"--") && !havePreview) {
            request.preview = argument;
            havePreview = true;
        } else {
            return std::nullopt;
        }
    }
    return havePreview ? std::optional(request) : std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    }
    const std::optional<Request> request = parse(arguments);
    if (!request) {
        std::fprintf(stderr, "Usage: nemi-approval-card 'PREVIEW' [--risk high] [--computer]\n");
        return 2;
    }
    // Qt would abort without a display to open.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "nemi-approval-card needs an X display.\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (!x11::display()) {
        std::fprintf(stderr, "nemi-approval-card needs an X display.\n");
        return 2;
    }
    DesktopColorScheme colorScheme;
    Appearance appearance{colorScheme};
    DesktopAccessibility accessibility;
    QtTimers timers;
    SilentHapticPerformer performer;
    NemiHaptics haptics{timers, performer};
    DesignContext design{appearance, accessibility, haptics, timers};

    X11WindowShaper shaper;
    const std::unique_ptr<X11Compositor> compositor = X11Compositor::open();
    // Nothing here sends synthetic input, but the card tells a person's
    // input from XTest's as the program does.
    const std::unique_ptr<X11SyntheticEvents> synthetic = X11SyntheticEvents::openForQt();
    std::unique_ptr<InputOrigin> origin;
    if (synthetic) {
        origin = X11InputOrigin::openForQt(*synthetic, X11XTestWatch::openForQt());
    }
    if (!origin) {
        origin = std::make_unique<UnknownInputOrigin>();
    }
    QtKeyMonitoring keys;
    AlertAnnouncer announcer;
    NemiToastPresenter toasts{design, [] { return QCursor::pos(); },
        [&compositor] { return compositor && compositor->isRunning(); }};

    ApprovalController controller({
        .design = design,
        .keys = keys,
        .origin = *origin,
        .makeWindow = ApprovalPanelWindow::maker(design, shaper, compositor.get()),
        .announcer = announcer,
        .toasts = toasts,
    });
    // The answered card shows its outcome before the program ends; a time-out
    // leaves its toast up a while longer.
    bool timedOut = false;
    QObject::connect(&controller, &ApprovalController::timedOut, [&] {
        timedOut = true;
        timers.schedule(std::chrono::milliseconds(3500), [] { QCoreApplication::quit(); });
    });
    controller.onDecision = [&](const QString& decision) {
        std::printf("%s\n", decision.toUtf8().constData());
        std::fflush(stdout);
        timers.schedule(std::chrono::milliseconds(900), [&timedOut] {
            if (!timedOut) {
                QCoreApplication::quit();
            }
        });
    };
    controller.ask(request->preview, request->risk, request->computer, ApprovalQueue::timeoutSeconds);
    return QApplication::exec();
}
