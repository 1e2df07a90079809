// From starting the program to its icon in the system tray, on a private X
// screen with an X tray (trayer), a private session bus and a home folder of
// its own, with no service to talk to: Nemi itself (arg 1) beside a plain Qt
// program that shows nothing but a tray icon (arg 0), the least any program
// with a tray icon pays. Each start is timed from the spawn to the moment the
// tray shows the icon; the program is then ended and its icon gone before the
// next start.

#include "support/overlay/XTray.h"
#include "support/overlay/XvfbDisplay.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/PrivateHome.h"
#include "support/platform/PrivateSessionBus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nemi;
using Clock = std::chrono::steady_clock;

constexpr const char* plainTrayIconFlag = "--plain-tray-icon";

// The baseline program: a Qt application with one tray icon.
int plainTrayIcon(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPixmap picture(22, 22);
    picture.fill(Qt::darkGray);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.show();
    return QApplication::exec();
}

// The desktop both programs start on; everything they start sees it through
// this process's environment.
class Desktop {
public:
    static Result<std::unique_ptr<Desktop>> start()
    {
        auto desktop = std::unique_ptr<Desktop>(new Desktop);
        if (!desktop->home_.enter()) {
            return failure(QStringLiteral("Could not make a home folder."));
        }
        qputenv("NO_AT_BRIDGE", "1");
        qputenv("GSETTINGS_BACKEND", "memory");
        // Nothing listens there: the program starts signed out and offline.
        qputenv("NEMI_API", "http://127.0.0.1:9");

        auto xvfb = test::XvfbDisplay::start(1280, 800);
        if (!xvfb) {
            return std::unexpected(xvfb.error());
        }
        desktop->xvfb_ = std::move(*xvfb);
        qputenv("DISPLAY", desktop->xvfb_->name().toLocal8Bit());
        auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, desktop->xvfb_->name());
        if (!bus) {
            return std::unexpected(bus.error());
        }
        desktop->bus_ = std::move(*bus);
        qputenv("DBUS_SESSION_BUS_ADDRESS", desktop->bus_->address().toUtf8());
        desktop->display_ = XOpenDisplay(desktop->xvfb_->name().toLocal8Bit().constData());
        if (!desktop->display_) {
            return failure(QStringLiteral("The private X server cannot be reached."));
        }
        auto tray = test::XTray::start(desktop->display_);
        if (!tray) {
            return std::unexpected(tray.error());
        }
        desktop->tray_ = std::move(*tray);
        return desktop;
    }

    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    ~Desktop()
    {
        tray_.reset();
        if (display_) {
            XCloseDisplay(display_);
        }
    }

    // Starts the program, waits for its icon and ends it again; the time from
    // the start to the icon, or none when no icon came within 20 s.
    std::optional<Clock::duration> startToIcon(const std::vector<std::string>& program)
    {
        // Each start is a first one: no earlier instance's socket is left.
        QFile::remove(QDir(home_.path("runtime")).filePath(QStringLiteral("nemi")));
        const Clock::time_point start = Clock::now();
        auto running = test::ChildProcess::start(program);
        if (!running) {
            return std::nullopt;
        }
        const bool shown = waitFor([&] { return tray_->icons() > 0; });
        const Clock::duration took = Clock::now() - start;
        running->reset();
        return waitFor([&] { return tray_->icons() == 0; }) && shown ? std::optional(took) : std::nullopt;
    }

private:
    Desktop() = default;

    template <typename Condition>
    static bool waitFor(Condition done)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    test::PrivateHome home_;
    std::unique_ptr<test::XvfbDisplay> xvfb_;
    std::unique_ptr<test::PrivateSessionBus> bus_;
    Display* display_ = nullptr;
    std::unique_ptr<test::XTray> tray_;
};

std::string selfPath;

void BM_StartToTrayIcon(benchmark::State& state)
{
    // One desktop for both programs, so they are compared on the same one.
    static Result<std::unique_ptr<Desktop>> desktop = Desktop::start();
    if (!desktop) {
        state.SkipWithError(desktop.error().message.toStdString().c_str());
        return;
    }
    const std::vector<std::string> program
        = state.range(0) == 1 ? std::vector<std::string>{NEMI_PROGRAM} : std::vector{selfPath, std::string(plainTrayIconFlag)};
    for (auto _ : state) {
        const auto took = (*desktop)->startToIcon(program);
        if (!took) {
            state.SkipWithError("The program's icon did not come to the tray, or did not go.");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*took).count());
    }
}

// Arg 0: a plain Qt tray icon (baseline); arg 1: Nemi.
BENCHMARK(BM_StartToTrayIcon)->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], plainTrayIconFlag) == 0) {
        return plainTrayIcon(argc, argv);
    }
    selfPath = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
