#include "app/MemoryLog.h"

#include "render/DecodeCache.h"

#include <QStringList>

namespace nemi {

Q_LOGGING_CATEGORY(memoryLog, "nemi.memory", QtWarningMsg)

namespace {

QString megabytes(std::int64_t bytes)
{
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

MemoryLog::MemoryLog(CacheOf cache, Libraries libraries)
    : cache_(std::move(cache))
    , libraries_(std::move(libraries))
    , atStart_(libraries_())
{
}

void MemoryLog::log() const
{
    if (memoryLog().isDebugEnabled()) {
        qCDebug(memoryLog).noquote() << line();
    }
}

QString MemoryLog::line() const
{
    QString said = QStringLiteral("Memory: ");
    if (const DecodeCache* cache = cache_()) {
        said += QStringLiteral("the desktop cat's decode cache holds %1 bytes (%2) in %3 clips, against its %4 limit")
                    .arg(cache->heldBytes())
                    .arg(megabytes(cache->heldBytes()))
                    .arg(cache->size())
                    .arg(megabytes(cache->limit));
    } else {
        said += QStringLiteral("the desktop cat has no decode cache");
    }
    QStringList since;
    for (const QString& library : libraries_()) {
        if (!atStart_.contains(library)) {
            since.push_back(library);
        }
    }
    said += QStringLiteral("; libraries mapped since start-up: ")
        + (since.isEmpty() ? QStringLiteral("none") : since.join(QStringLiteral(", ")));
    return said;
}

} // namespace nemi
