// The program at rest and after a session, in its own processes on private
// 1920x1080 X servers (a fresh one per run, no window manager), each with a
// private home, session bus and no service to reach.
//
// BM_ProgramAtRest: `nemi` itself and the overlay's bench host
// (nemi-overlay-host: the same desktop cat, nothing else of the program)
// in turn: nemi, the host, nemi, ... Each run lets the program through its
// first minute, then reads from /proc the CPU time of the program (with its helper
// processes, which read movies for it) and of its X server over the run
// (the program pinned to one core, the X server to another), and
// every 5 s the program's resident and private memory (smaps_rollup: the
// pages only it has written, and its anonymous ones; the median of the
// run's readings, as a clip decoded meanwhile maps the decoder for a
// moment) and, at the end, for `nemi`, the
// bytes its desktop cat's decode cache holds and the libraries it mapped
// since start-up, from its memory debug line. Every second, the memory of
// `nemi`'s helper processes (its readers, which live only while they
// work): the share of the seconds one lived, their PSS over the run's
// seconds (the libraries they share with the program at their share) and
// their largest resident, proportional and private memory. Reported as
// medians over the rounds, in percent of one core and in MB, with the
// ratio nemi / host of program + X server taken round by round. Args:
// seconds per run, rounds.
//
// BM_ProgramSession: the program's object graph (nemi-session-host) signed
// in to the stand-in service (nemi-standin), resting; then a session's worth
// of use (rounds of the home window, answered chats, a denied approval card,
// the Cats tab's live cats, and a cat made in the studio); then resting a
// minute. Resident, private and cache bytes at rest before, right after the
// session and a minute after it (the median of readings over its last 20 s),
// and what stayed (after - before); the helper processes' PSS at each.
// Args: rounds of the session.
//
// With NEMI_BENCH_BASELINE set to another build's tree (its build/release),
// that build's programs run too, in the same turns, and its figures are
// reported beside as base_*. NEMI_BENCH_CORES ("A,B") names the cores of
// the program and of its X server; the last two by default. The load
// average of the machine at the start and the end is reported (load_*).

#include "GuiBenchMain.h"
#include "ProcessCpu.h"

#include "support/overlay/XvfbDisplay.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace nemi;
using bench::cpuSeconds;
using Clock = std::chrono::steady_clock;

constexpr auto settleTime = std::chrono::seconds(15);
// A program at rest is measured after its first minute: by then the desktop
// cat has decoded what it plays at rest and its readers have ended, however
// slowly a loaded machine let that burst run.
constexpr auto firstMinute = std::chrono::seconds(60);
// What the program does after a session before it is measured again.
constexpr auto afterSession = std::chrono::seconds(60);
constexpr auto memoryEvery = std::chrono::seconds(5);

// One build's programs.
struct Build {
    std::string prefix; // "" for this build, "base_" for the baseline
    QString tree;       // a build/release folder

    QString program() const { return tree + QStringLiteral("/src/app/nemi"); }
    QString overlayHost() const { return tree + QStringLiteral("/bench/nemi-overlay-host"); }
    QString sessionHost() const { return tree + QStringLiteral("/bench/nemi-session-host"); }
    QString standIn() const { return tree + QStringLiteral("/tools/nemi-standin"); }
    QString builtInCat() const { return tree + QStringLiteral("/src/app/resources/Pets/vantel-cat/Clips"); }
};

std::vector<Build> builds()
{
    const QString own = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath();
    std::vector<Build> all{{"", own}};
    if (const QString base = qEnvironmentVariable("NEMI_BENCH_BASELINE"); !base.isEmpty()) {
        all.push_back({"base_", base});
    }
    return all;
}

std::pair<int, int> cores()
{
    const QStringList asked = qEnvironmentVariable("NEMI_BENCH_CORES").split(QLatin1Char(','));
    if (asked.size() == 2) {
        return {asked[0].toInt(), asked[1].toInt()};
    }
    const int count = static_cast<int>(std::max(2L, sysconf(_SC_NPROCESSORS_ONLN)));
    return {count - 2, count - 1};
}

void pin(pid_t pid, int core)
{
    // Every thread of the process, as sched_setaffinity takes one.
    for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(core, &set);
        sched_setaffinity(task.toInt(), sizeof set, &set);
    }
}

// CPU time of a process with its helper processes (the movie and text
// readers): its own, that of its children that ended and were collected,
// and that of those that run or wait to be collected now.
double familySeconds(pid_t pid)
{
    double seconds = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream stat(QStringLiteral("/proc/%1/stat").arg(entry).toStdString());
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(close + 2));
        std::vector<std::string> values{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
        if (values.size() < 15) {
            continue;
        }
        // From the state: ppid is the 2nd field, utime the 12th, stime the
        // 13th, cutime the 14th, cstime the 15th.
        const bool self = entry.toInt() == pid;
        if (!self && std::stol(values[1]) != pid) {
            continue;
        }
        seconds += std::stod(values[11]) + std::stod(values[12]);
        if (self) {
            seconds += std::stod(values[13]) + std::stod(values[14]);
        }
    }
    return seconds / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double loadAverage()
{
    std::ifstream load("/proc/loadavg");
    double one = 0;
    load >> one;
    return one;
}

// The program's memory, from smaps_rollup, in MB.
struct Memory {
    double resident = 0;
    double privateDirty = 0;
    double anonymous = 0;
    double cache = 0;
    double proportional = 0;
};

Memory memoryOf(pid_t pid)
{
    Memory memory;
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        std::istringstream fields(line);
        std::string key;
        double kilobytes = 0;
        fields >> key >> kilobytes;
        const double mb = kilobytes / 1024;
        if (key == "Rss:") {
            memory.resident = mb;
        } else if (key == "Pss:") {
            memory.proportional = mb;
        } else if (key == "Private_Dirty:") {
            memory.privateDirty = mb;
        } else if (key == "Anonymous:") {
            memory.anonymous = mb;
        }
    }
    return memory;
}

// The program's helper processes now (its movie and text readers), their
// memory summed.
struct Helpers {
    int count = 0;
    Memory memory;
};

Helpers helpersOf(pid_t pid)
{
    Helpers helpers;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream stat(QStringLiteral("/proc/%1/stat").arg(entry).toStdString());
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        std::istringstream fields(close == std::string::npos ? std::string() : line.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        // A zombie holds no memory.
        if (!(fields >> state >> parent) || parent != pid || state == "Z") {
            continue;
        }
        const Memory one = memoryOf(entry.toInt());
        ++helpers.count;
        helpers.memory.resident += one.resident;
        helpers.memory.proportional += one.proportional;
        helpers.memory.privateDirty += one.privateDirty;
    }
    return helpers;
}

// The last memory line the program said, and its cache's bytes.
struct MemoryLine {
    QString line;
    double cacheMB = 0;
};

MemoryLine lastMemoryLine(const QString& errors)
{
    QFile file(errors);
    MemoryLine last;
    if (!file.open(QIODevice::ReadOnly)) {
        return last;
    }
    static const QRegularExpression held(QStringLiteral("decode cache holds (\\d+) bytes"));
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        if (line.contains(QStringLiteral("Memory: "))) {
            last.line = line;
            const QRegularExpressionMatch match = held.match(line);
            last.cacheMB = match.hasMatch() ? match.captured(1).toDouble() / (1024 * 1024) : 0;
        }
    }
    return last;
}

// A private desktop for one run: X server, session bus, home with the
// first run's onboarding done, as a returning user's.
class Desktop {
public:
    static std::optional<Desktop> start(int serverCore)
    {
        Desktop desktop;
        desktop.home_ = std::make_unique<QTemporaryDir>();
        const QDir home(desktop.home_->path());
        for (const char* folder : {"data", "config/Nemi", "runtime", "cache"}) {
            home.mkpath(QLatin1String(folder));
        }
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile settings(home.filePath(QStringLiteral("config/Nemi/Nemi.conf")));
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[General]\nnemi.onboarding.completed=true\n") < 0) {
            return std::nullopt;
        }
        auto xvfb = test::XvfbDisplay::start(1920, 1080);
        if (!xvfb) {
            return std::nullopt;
        }
        desktop.xvfb_ = std::move(*xvfb);
        pin(desktop.xvfb_->pid(), serverCore);
        auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, desktop.xvfb_->name());
        if (!bus) {
            return std::nullopt;
        }
        desktop.bus_ = std::move(*bus);
        return desktop;
    }

    std::vector<std::string> environment(const Build& build, const QString& service) const
    {
        const QDir home(home_->path());
        const auto at = [&home](const char* folder) { return home.filePath(QLatin1String(folder)).toStdString(); };
        return {"DISPLAY=" + xvfb_->name().toStdString(), "HOME=" + home_->path().toStdString(),
            "XDG_DATA_HOME=" + at("data"), "XDG_CONFIG_HOME=" + at("config"), "XDG_RUNTIME_DIR=" + at("runtime"),
            "XDG_CACHE_HOME=" + at("cache"), "DBUS_SESSION_BUS_ADDRESS=" + bus_->address().toStdString(),
            "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1", "NEMI_API=" + service.toStdString(),
            "NEMI_PET_CLIPS=" + build.builtInCat().toStdString(), "QT_LOGGING_RULES=nemi.memory.debug=true",
            "PATH=" + qEnvironmentVariable("PATH").toStdString()};
    }

    QString file(const char* name) const { return QDir(home_->path()).filePath(QLatin1String(name)); }
    pid_t serverPid() const { return xvfb_->pid(); }

private:
    Desktop() = default;

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<test::XvfbDisplay> xvfb_;
    std::unique_ptr<test::PrivateSessionBus> bus_;
};

// Starts a program on `core`, its errors into a file.
Result<std::unique_ptr<test::ChildProcess>> startPinned(const QString& program, std::vector<std::string> args, int core,
    const QString& errors, std::vector<std::string> environment)
{
    std::vector<std::string> command{"sh", "-c",
        "exec taskset -c " + std::to_string(core) + " \"$0\" \"$@\" 2>>'" + errors.toStdString() + "'",
        program.toStdString()};
    command.insert(command.end(), args.begin(), args.end());
    return test::ChildProcess::start(command, std::move(environment));
}

// The helper processes over a run, from readings every second.
struct HelperLife {
    double alivePct = 0;      // of the seconds, those with a helper running
    double meanPssMB = 0;     // their PSS summed, over all the seconds
    Memory peak;              // the largest of each figure
};

struct Rest {
    double app = 0;
    double server = 0;
    Memory memory;
    HelperLife helpers;
    QString memoryLine;
    bool ok = false;
    std::string why;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

Memory medianOf(const std::vector<Memory>& samples)
{
    const auto of = [&samples](double Memory::*field) {
        std::vector<double> values;
        for (const Memory& sample : samples) {
            values.push_back(sample.*field);
        }
        return median(values);
    };
    return {of(&Memory::resident), of(&Memory::privateDirty), of(&Memory::anonymous), 0, of(&Memory::proportional)};
}

Rest atRest(const Build& build, bool program, int seconds)
{
    Rest rest;
    const auto [programCore, serverCore] = cores();
    std::optional<Desktop> desktop = Desktop::start(serverCore);
    if (!desktop) {
        rest.why = "The private desktop did not start.";
        return rest;
    }
    const QString errors = desktop->file("errors");
    auto running = startPinned(program ? build.program() : build.overlayHost(), {}, programCore, errors,
        desktop->environment(build, QStringLiteral("http://127.0.0.1:9")));
    if (!running) {
        rest.why = running.error().message.toStdString();
        return rest;
    }
    const pid_t pid = (*running)->pid();
    std::this_thread::sleep_for(firstMinute);
    const double app0 = familySeconds(pid);
    const double server0 = cpuSeconds(desktop->serverPid());
    const Clock::time_point start = Clock::now();
    // The memory is read every few seconds and the median kept: a clip the
    // rest life decodes for the first time maps the decoder for a moment.
    // The helpers, which live a few seconds, are read every second.
    std::vector<Memory> samples;
    int secondsRead = 0;
    int alive = 0;
    Clock::time_point nextMemory = start + memoryEvery;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::seconds(1), start + std::chrono::seconds(seconds) - Clock::now()));
        const Helpers helpers = helpersOf(pid);
        ++secondsRead;
        alive += helpers.count > 0 ? 1 : 0;
        rest.helpers.meanPssMB += helpers.memory.proportional;
        rest.helpers.peak.resident = std::max(rest.helpers.peak.resident, helpers.memory.resident);
        rest.helpers.peak.proportional = std::max(rest.helpers.peak.proportional, helpers.memory.proportional);
        rest.helpers.peak.privateDirty = std::max(rest.helpers.peak.privateDirty, helpers.memory.privateDirty);
        if (Clock::now() < nextMemory && Clock::now() - start < std::chrono::seconds(seconds)) {
            continue;
        }
        nextMemory += memoryEvery;
        samples.push_back(memoryOf(pid));
        if (samples.back().resident == 0) {
            rest.why = "The program ended before its run did.";
            return rest;
        }
    }
    rest.helpers.alivePct = 100.0 * alive / std::max(secondsRead, 1);
    rest.helpers.meanPssMB /= std::max(secondsRead, 1);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    rest.app = 100 * (familySeconds(pid) - app0) / wall;
    rest.server = 100 * (cpuSeconds(desktop->serverPid()) - server0) / wall;
    rest.memory = medianOf(samples);
    const MemoryLine said = lastMemoryLine(errors);
    rest.memory.cache = said.cacheMB;
    rest.memoryLine = said.line;
    rest.ok = true;
    return rest;
}

void BM_ProgramAtRest(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    const int rounds = static_cast<int>(state.range(1));
    const std::vector<Build> all = builds();
    for (auto _ : state) {
        state.counters["load_start"] = loadAverage();
        std::map<std::string, std::vector<double>> figures;
        std::map<std::string, QString> lines;
        for (int round = 0; round < rounds; ++round) {
            for (const Build& build : all) {
                const Rest program = atRest(build, true, seconds);
                const Rest host = atRest(build, false, seconds);
                for (const Rest* run : {&program, &host}) {
                    if (!run->ok) {
                        state.SkipWithError(run->why.c_str());
                        return;
                    }
                }
                const std::string p = build.prefix;
                figures[p + "nemi_app_pct"].push_back(program.app);
                figures[p + "nemi_xvfb_pct"].push_back(program.server);
                figures[p + "host_app_pct"].push_back(host.app);
                figures[p + "host_xvfb_pct"].push_back(host.server);
                figures[p + "ratio"].push_back((program.app + program.server) / std::max(host.app + host.server, 1e-6));
                figures[p + "nemi_rss_mb"].push_back(program.memory.resident);
                figures[p + "nemi_private_mb"].push_back(program.memory.privateDirty);
                figures[p + "nemi_anon_mb"].push_back(program.memory.anonymous);
                figures[p + "nemi_cache_mb"].push_back(program.memory.cache);
                figures[p + "nemi_readers_alive_pct"].push_back(program.helpers.alivePct);
                figures[p + "nemi_readers_mean_pss_mb"].push_back(program.helpers.meanPssMB);
                figures[p + "nemi_readers_peak_rss_mb"].push_back(program.helpers.peak.resident);
                figures[p + "nemi_readers_peak_pss_mb"].push_back(program.helpers.peak.proportional);
                figures[p + "nemi_readers_peak_private_mb"].push_back(program.helpers.peak.privateDirty);
                figures[p + "host_rss_mb"].push_back(host.memory.resident);
                lines[p] = program.memoryLine;
            }
        }
        for (const auto& [name, values] : figures) {
            state.counters[name] = median(values);
        }
        state.counters["load_end"] = loadAverage();
        for (const auto& [prefix, line] : lines) {
            std::fprintf(stderr, "%snemi at rest: %s\n", prefix.c_str(), qPrintable(line));
        }
    }
}

// The rounds are the repetitions: one run of the whole.
BENCHMARK(BM_ProgramAtRest)->Args({60, 5})->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond)->UseRealTime();

// A loopback port nothing listens on now.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

const char* const sessionScript = R"(when folder
say I'll make a folder named "Nemi session" in your home folder.
call make_folder t2 {"path":"~/Nemi session"}
say Done, if you let me.

when *
say Cats sleep twelve to sixteen hours a day,
say and spend much of the rest of it grooming.
say A cat's purr runs between twenty-five and a hundred and fifty hertz,
say which is about the pitch of a cello's lowest strings.
say Their whiskers are about as wide as their body,
say so they know at a touch which gaps they fit through.
)";

struct SessionRun {
    Memory before;
    Memory right;
    Memory after;
    // The helper processes' PSS at the end of each.
    double beforeHelpers = 0;
    double rightHelpers = 0;
    double afterHelpers = 0;
    bool ok = false;
    std::string why;
};

SessionRun session(const Build& build, int rounds)
{
    SessionRun run;
    const auto [programCore, serverCore] = cores();
    std::optional<Desktop> desktop = Desktop::start(serverCore);
    if (!desktop) {
        run.why = "The private desktop did not start.";
        return run;
    }
    QFile script(desktop->file("session.script"));
    if (!script.open(QIODevice::WriteOnly) || script.write(sessionScript) < 0) {
        run.why = "The chat script cannot be written.";
        return run;
    }
    script.close();
    const quint16 port = freePort();
    const QString service = QStringLiteral("http://127.0.0.1:%1").arg(port);
    auto standIn = test::ChildProcess::start({"sh", "-c", "exec \"$0\" \"$@\" >/dev/null", build.standIn().toStdString(),
        "--port", std::to_string(port), script.fileName().toStdString()});
    if (!standIn) {
        run.why = standIn.error().message.toStdString();
        return run;
    }
    const QString go = desktop->file("go");
    const QString done = desktop->file("done");
    const QString errors = desktop->file("errors");
    if (mkfifo(QFile::encodeName(go).constData(), 0600) != 0) {
        run.why = "The FIFO cannot be made.";
        return run;
    }
    auto host = startPinned(build.sessionHost(),
        {"--rounds", std::to_string(rounds), "--go", go.toStdString(), "--done", done.toStdString()}, programCore,
        errors, desktop->environment(build, service));
    if (!host) {
        run.why = host.error().message.toStdString();
        return run;
    }
    const pid_t pid = (*host)->pid();
    // The median of a few readings, as at rest.
    const auto readings = [pid](int count) {
        std::vector<Memory> samples;
        for (int i = 0; i < count; ++i) {
            samples.push_back(memoryOf(pid));
            std::this_thread::sleep_for(memoryEvery);
        }
        return medianOf(samples);
    };
    std::this_thread::sleep_for(settleTime);
    run.before = readings(3);
    run.before.cache = lastMemoryLine(errors).cacheMB;
    run.beforeHelpers = helpersOf(pid).memory.proportional;
    {
        std::ofstream told(go.toStdString());
        told << "go\n";
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(10) + std::chrono::minutes(rounds);
    while (!QFile::exists(done) && Clock::now() < deadline && memoryOf(pid).resident > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!QFile::exists(done)) {
        run.why = "The session did not end.";
        return run;
    }
    run.right = memoryOf(pid);
    run.right.cache = lastMemoryLine(errors).cacheMB;
    run.rightHelpers = helpersOf(pid).memory.proportional;
    // Read over the last 20 s of the minute after.
    std::this_thread::sleep_for(afterSession - 4 * memoryEvery);
    run.after = readings(5);
    run.after.cache = lastMemoryLine(errors).cacheMB;
    run.afterHelpers = helpersOf(pid).memory.proportional;
    QFile said(errors);
    if (said.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : said.readAll().split('\n')) {
            if (line.startsWith("nemi-session-host:")) {
                std::fprintf(stderr, "%s%s\n", build.prefix.c_str(), line.constData());
            }
        }
    }
    run.ok = run.after.resident > 0;
    if (!run.ok) {
        run.why = "The program ended after the session.";
    }
    return run;
}

void BM_ProgramSession(benchmark::State& state)
{
    const int rounds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.counters["load_start"] = loadAverage();
        for (const Build& build : builds()) {
            const SessionRun run = session(build, rounds);
            if (!run.ok) {
                state.SkipWithError(run.why.c_str());
                return;
            }
            const std::string p = build.prefix;
            const std::tuple<const char*, Memory, double> phases[] = {{"rest", run.before, run.beforeHelpers},
                {"session", run.right, run.rightHelpers}, {"after", run.after, run.afterHelpers}};
            for (const auto& [name, memory, helpers] : phases) {
                state.counters[p + name + "_rss_mb"] = memory.resident;
                state.counters[p + name + "_private_mb"] = memory.privateDirty;
                state.counters[p + name + "_cache_mb"] = memory.cache;
                state.counters[p + name + "_readers_pss_mb"] = helpers;
            }
            state.counters[p + "kept_rss_mb"] = run.after.resident - run.before.resident;
            state.counters[p + "kept_private_mb"] = run.after.privateDirty - run.before.privateDirty;
        }
        state.counters["load_end"] = loadAverage();
    }
}

BENCHMARK(BM_ProgramSession)->Arg(12)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return nemi::bench::runBenchmarksIn<QCoreApplication>(argc, argv);
}
