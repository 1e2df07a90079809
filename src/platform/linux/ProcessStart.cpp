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

std::optional<std::uint64_t> of(std::int32_t pid)
{
    if (pid <= 0) {
        return std::nullopt;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return fromStat(stat.readAll());
}

} // namespace nemi::ProcessStart
