#include "support/platform/OwnChildren.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

namespace nemi {

std::vector<OwnChild> ownChildren()
{
    return childrenOf(::getpid());
}

std::vector<OwnChild> childrenOf(qint64 parent)
{
    std::vector<OwnChild> children;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid …": the name may hold spaces and parentheses,
        // so it runs to the last ')'.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open) {
            continue;
        }
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent) {
            children.push_back({pid.toLongLong(), line.mid(open + 1, close - open - 1), fields[0]});
        }
    }
    return children;
}

} // namespace nemi
