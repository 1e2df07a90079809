#include "platform/linux/ProcessStart.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace nemi::ProcessStart {

namespace {

// Counted from the state, the field after the command.
constexpr qsizetype startAfterState = 19;

} // namespace

std::optional<std::uint64_t> fromStat(QByteArrayView line)
{
    // The command stands in parentheses and may itself hold spaces and
    // parentheses; the fields go on after the last closing one.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = line.sliced(close + 1).toByteArray().simplified().split(' ');
    if (fields.size() <= startAfterState) {
        return std::nullopt;
    }
    bool ok = false;
    const qulonglong start = fields[startAfterState].toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(start) : std::nullopt;
}

namespace {

QByteArray statOf(std::int32_t pid)
{
    if (pid <= 0) {
        return {};
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
}

} // namespace

std::optional<std::uint64_t> of(std::int32_t pid)
{
    return fromStat(statOf(pid));
}

std::optional<std::uint64_t> runningFromStat(QByteArrayView line)
{
    // The state is the first field after the command: Z a zombie, X dead.
    const qsizetype close = line.lastIndexOf(')');
    const QByteArrayView fields = close < 0 ? QByteArrayView() : line.sliced(close + 1).trimmed();
    if (fields.startsWith('Z') || fields.startsWith('X')) {
        return std::nullopt;
    }
    return fromStat(line);
}

std::optional<std::uint64_t> ofRunning(std::int32_t pid)
{
    return runningFromStat(statOf(pid));
}

} // namespace nemi::ProcessStart
