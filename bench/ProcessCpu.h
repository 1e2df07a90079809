#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace nemi::bench {

// CPU time a process has used (user and system, every thread, those that
// ended included), or one of its threads given as "PID/task/TID", from its
// /proc accounting; 0 when unreadable.
inline double cpuSeconds(const std::string& of)
{
    std::ifstream stat("/proc/" + of + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may hold spaces and is in parentheses; the fields after it do not.
    const auto close = line.rfind(')');
    if (close == std::string::npos || line.size() < close + 2) {
        return 0;
    }
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline double cpuSeconds(pid_t pid)
{
    return cpuSeconds(std::to_string(pid));
}

// CPU time of each of a process's threads, by thread id, and whether the
// thread decodes clips (the decode queue's thread, and the lanes it starts,
// which take its name). A thread's time is read to the nanosecond, as a
// thread's share of a short run is a few clock ticks.
struct ThreadTimes {
    std::map<QString, double> seconds;
    std::map<QString, bool> decodes;
};

inline ThreadTimes threadTimes(pid_t pid)
{
    ThreadTimes times;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = tasks + QLatin1Char('/') + task;
        QFile name(folder + QStringLiteral("/comm"));
        times.decodes[task] = name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Nemi.clip-decod");
        std::ifstream schedule((folder + QStringLiteral("/schedstat")).toStdString());
        double nanoseconds = 0;
        times.seconds[task] = schedule >> nanoseconds ? nanoseconds / 1e9 : 0;
    }
    return times;
}

// Of a process's CPU time between two readings, what went to decoding clips:
// the decoding threads', and that of the threads that ended meanwhile (the
// lanes of each decode, and the shared pool's thread that unloads the
// decoder), which the process's total keeps and no live thread shows. The
// rest is what the threads that still run and do not decode took.
inline double decodeSeconds(const ThreadTimes& before, const ThreadTimes& after, double processSeconds)
{
    double others = 0;
    for (const auto& [task, seconds] : after.seconds) {
        if (!after.decodes.at(task)) {
            const auto earlier = before.seconds.find(task);
            others += seconds - (earlier == before.seconds.end() ? 0 : earlier->second);
        }
    }
    return std::max(processSeconds - others, 0.0);
}

} // namespace nemi::bench
