#include "platform/linux/SchemeHandlerRegistration.h"

#include "core/app/SchemeHandlerEntry.h"
#include "platform/PlatformLog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace nemi {

QString SchemeHandlerRegistration::applicationsFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("applications"));
}

SchemeHandlerRegistration::SchemeHandlerRegistration(QString folder, QString programPath, QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
    , programPath_(std::move(programPath))
{
}

SchemeHandlerRegistration::~SchemeHandlerRegistration()
{
    // A program quit in its first moments: xdg-mime, which may be writing
    // the person's list of default handlers, is let finish rather than killed
    // halfway; what it answers no longer matters. Past the wait it is ended.
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        QObject::disconnect(process, nullptr, this, nullptr);
        if (!process->waitForFinished(1000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

void SchemeHandlerRegistration::start()
{
    if (writeEntry()) {
        claimWhenUnclaimed();
    }
}

bool SchemeHandlerRegistration::writeEntry()
{
    const auto text = SchemeHandlerEntry::text(programPath_);
    if (!text) {
        fail(QStringLiteral("its program path cannot stand in a desktop entry"));
        return false;
    }
    const QString path = QDir(folder_).filePath(QLatin1String(SchemeHandlerEntry::fileName));
    const QByteArray bytes = text->toUtf8();
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) {
        return true;
    }
    QSaveFile entry(path);
    if (!QDir().mkpath(folder_) || !entry.open(QIODevice::WriteOnly) || entry.write(bytes) != bytes.size()
        || !entry.commit()) {
        fail(QStringLiteral("%1 could not be written").arg(path));
        return false;
    }
    return true;
}

void SchemeHandlerRegistration::claimWhenUnclaimed()
{
    const QString type = QLatin1String(SchemeHandlerEntry::mimeType);
    runXdgMime({QStringLiteral("query"), QStringLiteral("default"), type}, [this, type](std::optional<QByteArray> handler) {
        // Another handler stays the person's choice; a failed query leaves
        // the links as they were. Our own name may come from xdg-mime's
        // guess among the entries that take the type, so it is written down.
        const QByteArray own = SchemeHandlerEntry::fileName;
        if (!handler || (!handler->trimmed().isEmpty() && handler->trimmed() != own)) {
            Q_EMIT finished();
            return;
        }
        runXdgMime({QStringLiteral("default"), QLatin1String(SchemeHandlerEntry::fileName), type},
            [this](std::optional<QByteArray> set) {
                if (!set) {
                    fail(QStringLiteral("xdg-mime could not make it the handler"));
                    return;
                }
                Q_EMIT finished();
            });
    });
}

void SchemeHandlerRegistration::runXdgMime(
    const QStringList& arguments, std::function<void(std::optional<QByteArray>)> done)
{
    auto* process = new QProcess(this);
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, this,
        [process, done](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            done(status == QProcess::NormalExit && code == 0 ? std::optional(process->readAllStandardOutput())
                                                             : std::nullopt);
        });
    QObject::connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            process->deleteLater();
            fail(QStringLiteral("xdg-mime is not installed"));
        }
    });
    process->start(QStringLiteral("xdg-mime"), arguments);
}

void SchemeHandlerRegistration::fail(const QString& why)
{
    qCWarning(platformLog).noquote() << "Nemi cannot open nemi:// links:" << why;
    Q_EMIT finished();
}

} // namespace nemi
