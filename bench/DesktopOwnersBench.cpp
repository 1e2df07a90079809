// The desktop target under a point: SystemDesktop::owners of one point among
// 50 windows of other apps on a private 1920x1080 X screen, asked from a
// worker thread (as the executor asks it) while the GUI thread runs its event
// loop and answers the read of this program's clickable windows. Beside it,
// the whole window list, and the reading of the windows under the point that
// owners makes once. Arg 0 reads the root window's children (no window
// manager); arg 1 the EWMH stacking list. The time includes the X server's
// replies and the hop to the GUI thread, and the reading of what each
// window's process is: the windows belong in turn to five processes that
// hold 20, 50, 100, 200 and 400 open files, as a desktop's apps do (a
// browser holds hundreds), each with four child processes of 100 open files
// (a browser's or an editor's helpers). What a process holds is remembered
// between readings until a pseudo-terminal opens or closes anywhere;
// BM_TerminalRule is the looking into the five apps that such a change
// costs the next reading: arg 0 each app's process alone (the rule before
// the processes below it counted), arg 1 the process and its children.

#include "platform/linux/ProcessProgram.h"
#include "platform/linux/X11DesktopInspection.h"
#include "system/SystemDesktop.h"

#include "support/overlay/ForeignWindows.h"
#include "support/overlay/XvfbDisplay.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>

#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <thread>

namespace {

using namespace nemi;

constexpr int windowCount = 50;

// How many files each app's process holds open.
constexpr std::array<int, 5> openFiles{20, 50, 100, 200, 400};
// Each app's children, and the files each of them holds open.
constexpr int childrenPerApp = 4;
constexpr int childOpenFiles = 100;

std::vector<pid_t> apps;

std::shared_ptr<X11DesktopInspection> inspection;
std::unique_ptr<test::ForeignWindows> others;
std::vector<unsigned long> stack;

bool prepare(std::int64_t withWindowManager)
{
    if (!inspection || !others) {
        return false;
    }
    if (withWindowManager) {
        others->setStacking(stack);
    } else {
        Display* display = others->display();
        XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False));
        XSync(display, False);
    }
    return true;
}

void BM_WindowList(benchmark::State& state)
{
    if (!prepare(state.range(0))) {
        state.SkipWithError("The private X server cannot be reached.");
        return;
    }
    for (auto _ : state) {
        std::vector<WindowDescription> windows = inspection->windows();
        benchmark::DoNotOptimize(windows);
    }
}

void BM_WindowsUnderOnePoint(benchmark::State& state)
{
    if (!prepare(state.range(0))) {
        state.SkipWithError("The private X server cannot be reached.");
        return;
    }
    const std::vector<GlobalPoint> points{{960, 540}};
    for (auto _ : state) {
        std::vector<WindowDescription> windows = inspection->windowsAt(points);
        benchmark::DoNotOptimize(windows);
    }
}

void BM_OwnersOfOnePoint(benchmark::State& state)
{
    if (!prepare(state.range(0))) {
        state.SkipWithError("The private X server cannot be reached.");
        return;
    }
    const SystemDesktop desktop(inspection);
    for (auto _ : state) {
        std::vector<std::optional<AppContext>> owners = desktop.owners({{960, 540}});
        benchmark::DoNotOptimize(owners);
        if (!owners.front()) {
            state.SkipWithError("No window was found under the point.");
            return;
        }
    }
}

void BM_TerminalRule(benchmark::State& state)
{
    const bool tree = state.range(0) != 0;
    for (auto _ : state) {
        int held = 0;
        for (const pid_t app : apps) {
            const auto pid = static_cast<std::int32_t>(app);
            held += tree ? ProcessProgram::treeHoldsTerminalMaster(pid) : ProcessProgram::holdsTerminalMaster(pid);
        }
        benchmark::DoNotOptimize(held);
        if (held != 0) {
            state.SkipWithError("An app holds a terminal.");
            return;
        }
    }
}

BENCHMARK(BM_WindowList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowsUnderOnePoint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OwnersOfOnePoint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalRule)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    auto xvfb = test::XvfbDisplay::start(1920, 1080);
    if (!xvfb) {
        std::fprintf(stderr, "%s\n", xvfb.error().message.toLocal8Bit().constData());
        return 1;
    }
    // The apps' processes, each holding its files open until it is ended,
    // with their children, each a group ended at once.
    const auto holdOpen = [](int files) {
        for (int i = 0; i < files; ++i) {
            ::open("/dev/null", O_RDONLY);
        }
    };
    for (const int files : openFiles) {
        const pid_t process = ::fork();
        if (process == 0) {
            ::setpgid(0, 0);
            for (int child = 0; child < childrenPerApp; ++child) {
                if (::fork() == 0) {
                    holdOpen(childOpenFiles);
                    ::pause();
                    ::_exit(0);
                }
            }
            holdOpen(files);
            ::pause();
            ::_exit(0);
        }
        ::setpgid(process, process);
        apps.push_back(process);
    }
    const auto endApps = qScopeGuard([] {
        for (const pid_t process : apps) {
            ::kill(-process, SIGKILL);
            ::waitpid(process, nullptr, 0);
        }
    });

    qputenv("DISPLAY", (*xvfb)->name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // This program's own window, beside the others: the GUI thread weighs it.
    QWidget own;
    own.setGeometry(0, 0, 200, 200);
    own.show();
    QCoreApplication::processEvents();

    const QByteArray name = (*xvfb)->name().toLocal8Bit();
    others = std::make_unique<test::ForeignWindows>(name);
    inspection = X11DesktopInspection::open(name, nullptr);
    if (others->isOpen()) {
        // One under the point whatever else lies there, at the bottom.
        stack.push_back(others->create({0, 0, 1920, 1080}, {.className = "Desktop"}));
        for (int i = 0; i < windowCount; ++i) {
            // Overlapping windows of assorted sizes over the whole screen.
            const QRect geometry(37 * i % 1500, 53 * i % 800, 300 + 13 * i % 400, 200 + 7 * i % 250);
            const auto owner = static_cast<std::uint32_t>(apps[static_cast<std::size_t>(i) % apps.size()]);
            stack.push_back(others->create(geometry, {.pid = owner, .className = "Editor"}));
            others->setCardinals(stack.back(), "_NET_FRAME_EXTENTS", {1, 1, 28, 1});
        }
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The executor's thread asks; this one answers its reads.
    std::thread executor([&] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    executor.join();
    inspection.reset();
    others.reset();
    return 0;
}
