#include "platform/linux/ProcessRelauncher.h"

#include "platform/linux/RestartHandover.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace nemi {

ProcessRelauncher::ProcessRelauncher() : ProcessRelauncher(QCoreApplication::applicationFilePath()) {}

ProcessRelauncher::ProcessRelauncher(QString program) : program_(std::move(program)) {}

bool ProcessRelauncher::relaunch()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (const std::optional<RestartHandover::Predecessor> self = RestartHandover::self()) {
        environment.insert(QString::fromLatin1(RestartHandover::variable), QString::fromLatin1(RestartHandover::token(*self)));
    }
    QProcess process;
    process.setProgram(program_);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

} // namespace nemi
