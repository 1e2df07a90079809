// What approval cards and toasts keep once they are gone: the program's
// resident size before and after a batch of cards (each shown, answered,
// held and faded out) and toasts (each shown and expired), on a private
// 1920x1080 X server, with the real panels and the design's own drawing.
// Reported in MB: resident before, after the cards, after the toasts, and
// after the C library gave its free pages back (malloc_trim), which tells
// memory still held by the program from pages merely kept by the allocator.
//
// Args: cards and toasts per batch; compositing (1) or not (0).

#include "platform/Announcer.h"
#include "platform/QtKeyMonitoring.h"
#include "platform/UnknownInputOrigin.h"
#include "platform/linux/X11WindowShaper.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalController.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiToastPresenter.h"

#include "support/design/TestDesign.h"
#include "support/platform/FakeCompositor.h"
#include "support/overlay/XvfbDisplay.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>

namespace {

using namespace nemi;

double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class QuietAnnouncer final : public Announcer {
public:
    void announce(const QString&) override {}
};

void settle(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_CardsAndToastsLeaveNothing(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool compositing = state.range(1) != 0;
    test::TestDesign design;
    design.accessibility.reduces = true;
    X11WindowShaper shaper;
    test::FakeCompositor compositor;
    compositor.setRunning(compositing);
    QtKeyMonitoring keys;
    UnknownInputOrigin origin;
    QuietAnnouncer announcer;
    NemiToastPresenter toasts(design.context, [] { return QPoint(960, 540); }, [compositing] { return compositing; });
    ApprovalController controller(ApprovalController::Parts{
        .design = design.context,
        .keys = keys,
        .origin = origin,
        .makeWindow = ApprovalPanelWindow::maker(design.context, shaper, &compositor),
        .announcer = announcer,
        .toasts = toasts,
    });
    const auto oneCard = [&] {
        controller.onDecision = [](const QString&) {};
        controller.ask(QStringLiteral("list_dir path=~/Documents"), QStringLiteral("low"), false, 60);
        design.timers.advance(std::chrono::milliseconds(300));
        settle(20);
        controller.card()->denyButton().click();
        design.timers.advance(std::chrono::seconds(2));
        settle(20);
    };
    const auto oneToast = [&] {
        toasts.show(ApprovalController::timeoutToastText(), QStringLiteral("clock.fill"), NemiTone::warning,
            std::nullopt, {}, 96);
        design.timers.advance(std::chrono::milliseconds(300));
        settle(20);
        design.timers.advance(std::chrono::seconds(10));
        settle(20);
    };
    // The first of each fills the caches every later one shares (fonts,
    // symbols, the toolkit's pools).
    oneCard();
    oneToast();
    settle(200);
    for (auto _ : state) {
        const double before = residentMB();
        for (int i = 0; i < count; ++i) {
            oneCard();
        }
        settle(200);
        const double afterCards = residentMB();
        for (int i = 0; i < count; ++i) {
            oneToast();
        }
        settle(200);
        const double afterToasts = residentMB();
        malloc_trim(0);
        const double trimmed = residentMB();
        state.counters["before_MB"] = before;
        state.counters["cards_MB"] = afterCards;
        state.counters["toasts_MB"] = afterToasts;
        state.counters["trimmed_MB"] = trimmed;
        state.counters["kept_MB"] = afterToasts - before;
    }
}
BENCHMARK(BM_CardsAndToastsLeaveNothing)->Args({20, 0})->Args({20, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    auto xvfb = test::XvfbDisplay::start();
    if (!xvfb) {
        return 1;
    }
    qputenv("DISPLAY", (*xvfb)->name().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("NO_AT_BRIDGE", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
