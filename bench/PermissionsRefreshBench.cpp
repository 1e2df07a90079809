// One refresh of the permissions monitor with the real checks, on a private
// X screen and a private session bus whose AT-SPI bus says accessibility is
// on (the longest road: every check runs): from refresh() until the reading
// is applied on the GUI thread. Beside it, the checks alone, as the
// monitor's thread runs them, so the hop off the GUI thread and back shows.

#include "platform/QtTimers.h"
#include "platform/linux/LinuxPermissionProbes.h"
#include "tools/PermissionCenter.h"
#include "tools/PermissionsMonitor.h"

#include "support/overlay/XvfbDisplay.h"
#include "support/platform/FakeRelauncher.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/platform/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <benchmark/benchmark.h>

namespace {

using namespace nemi;

void BM_PermissionsRefresh(benchmark::State& state)
{
    int argc = 1;
    char name[] = "nemi_bench_permissions";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    auto xvfb = test::XvfbDisplay::start(640, 480);
    if (!xvfb) {
        state.SkipWithError(xvfb.error().message.toStdString().c_str());
        return;
    }
    auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::installed, (*xvfb)->name());
    if (!bus) {
        state.SkipWithError(bus.error().message.toStdString().c_str());
        return;
    }
    {
        QDBusConnection connection = QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("bench"));
        const QDBusReply<void> started = connection.interface()->startService(QStringLiteral("org.a11y.Bus"));
        if (!started.isValid()) {
            state.SkipWithError("The AT-SPI bus did not start.");
            return;
        }
        LinuxPermissionProbes probes((*xvfb)->name().toLocal8Bit(), connection);
        probes.requestAccessibility();
        MemorySettingsStore settings;
        QtTimers timers;
        FakeRelauncher relauncher;
        PermissionCenter center(settings, probes);
        if (center.read() != PermissionReading{}) {
            state.SkipWithError("The private desktop does not grant both permissions.");
            return;
        }
        PermissionsMonitor monitor({
            .center = center,
            .timers = timers,
            .relauncher = relauncher,
            .quit = [] {},
            .toast = [](NemiToastMessage) {},
        });
        const bool whole = state.range(0) == 1;
        for (auto _ : state) {
            if (whole) {
                monitor.refresh();
                while (monitor.reading()) {
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                }
            } else {
                benchmark::DoNotOptimize(center.read());
            }
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
}

// Arg 0: the checks alone; arg 1: refresh() until applied.
BENCHMARK(BM_PermissionsRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
