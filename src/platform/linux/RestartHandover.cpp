#include "platform/linux/RestartHandover.h"

#include "platform/linux/ProcessStart.h"

#include <QList>
#include <QtGlobal>

#include <thread>

#include <unistd.h>

namespace nemi::RestartHandover {

namespace {

// Often enough that the new process is up soon after the old one ends.
constexpr std::chrono::milliseconds checkEvery{20};

} // namespace

QByteArray token(Predecessor process)
{
    return QByteArray::number(process.pid) + ':' + QByteArray::number(process.start);
}

std::optional<Predecessor> parse(QByteArrayView text)
{
    const QList<QByteArray> parts = text.toByteArray().split(':');
    if (parts.size() != 2) {
        return std::nullopt;
    }
    bool pidOk = false;
    bool startOk = false;
    const int pid = parts[0].toInt(&pidOk);
    const qulonglong start = parts[1].toULongLong(&startOk);
    if (!pidOk || !startOk || pid <= 0) {
        return std::nullopt;
    }
    return Predecessor{pid, start};
}

std::optional<Predecessor> self()
{
    const auto pid = static_cast<std::int32_t>(getpid());
    const std::optional<std::uint64_t> start = ProcessStart::of(pid);
    return start ? std::optional(Predecessor{pid, *start}) : std::nullopt;
}

bool waitForEnd(Predecessor process, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (ProcessStart::ofRunning(process.pid) == process.start) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(checkEvery);
    }
    return true;
}

void waitForPredecessor(std::chrono::milliseconds limit)
{
    const QByteArray named = qgetenv(variable);
    qunsetenv(variable);
    if (const std::optional<Predecessor> predecessor = parse(named)) {
        waitForEnd(*predecessor, limit);
    }
}

} // namespace nemi::RestartHandover
