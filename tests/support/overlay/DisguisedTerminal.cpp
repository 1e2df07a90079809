#include "support/overlay/DisguisedTerminal.h"

#include "support/platform/ChildProcess.h"

#include <QFile>
#include <QStandardPaths>

namespace nemi::test {

Result<std::unique_ptr<DisguisedTerminal>> DisguisedTerminal::start(
    const std::string& displayName, const std::vector<std::string>& arguments)
{
    const QString xterm = QStandardPaths::findExecutable(QStringLiteral("xterm"));
    auto folder = std::make_unique<QTemporaryDir>();
    if (xterm.isEmpty() || !folder->isValid()) {
        return std::unexpected(Error{QStringLiteral("No xterm to copy, or no folder to copy it to.")});
    }
    const QString copy = folder->filePath(QStringLiteral("firefox"));
    if (!QFile::copy(xterm, copy) || !QFile::setPermissions(copy, QFile::permissions(xterm))) {
        return std::unexpected(Error{QStringLiteral("xterm could not be copied to ") + copy});
    }
    std::vector<std::string> args{
        copy.toStdString(), "-display", displayName, "-class", "Firefox", "-name", "Navigator"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    auto started = ChildProcess::start(args);
    if (!started) {
        return std::unexpected(started.error());
    }
    return std::unique_ptr<DisguisedTerminal>(new DisguisedTerminal(std::move(folder), std::move(*started)));
}

DisguisedTerminal::DisguisedTerminal(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<ChildProcess> process)
    : folder_(std::move(folder))
    , process_(std::move(process))
{
}

DisguisedTerminal::~DisguisedTerminal() = default;

} // namespace nemi::test
