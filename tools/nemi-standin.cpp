// nemi-standin [--port PORT] SCRIPT: a stand-in for the Nemi service on
// 127.0.0.1 (port 8787 unless told), for trying Nemi by hand. It signs in any
// address and password, and answers chat prompts from SCRIPT, a chat script
// (standin/ChatScript.h; tools/standin/sample.script is one), tool calls
// included. It keeps its accounts in NAME.accounts.json beside SCRIPT
// (NAME.script), so a Nemi that kept its sign-in is still signed in after a
// restart of the stand-in; the chats last as long as it runs. It makes cats
// too: each is a copy of this build's built-in cat under the name given.
// Start Nemi against it with NEMI_API=http://127.0.0.1:PORT.
#include "standin/ChatScript.h"
#include "standin/ScriptedService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

constexpr quint16 defaultPort = 8787;

int usage()
{
    std::fputs("Usage: nemi-standin [--port PORT] SCRIPT\n", stderr);
    return 2;
}

void say(const QString& line)
{
    std::fprintf(stdout, "nemi-standin: %s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace nemi;
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    quint16 port = defaultPort;
    if (args.size() == 3 && args[0] == u"--port") {
        bool number = false;
        const uint asked = args[1].toUInt(&number);
        if (!number || asked > 65535) {
            std::fprintf(stderr, "nemi-standin: \"%s\" is no port\n", args[1].toLocal8Bit().constData());
            return 2;
        }
        port = static_cast<quint16>(asked);
        args = args.mid(2);
    }
    if (args.size() != 1 || args[0].startsWith(u'-')) {
        return usage();
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "nemi-standin: %s: %s\n", args[0].toLocal8Bit().constData(),
            file.errorString().toLocal8Bit().constData());
        return 2;
    }
    Result<standin::ChatScript> script = standin::ChatScript::parse(QString::fromUtf8(file.readAll()));
    if (!script) {
        std::fprintf(stderr, "nemi-standin: %s: %s\n", args[0].toLocal8Bit().constData(),
            script.error().message.toLocal8Bit().constData());
        return 2;
    }
    const QFileInfo scriptFile(args[0]);
    const QString accounts = scriptFile.dir().filePath(
        scriptFile.completeBaseName() + QStringLiteral(".accounts.json"));
    standin::ScriptedService service(std::move(*script), QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat"), accounts);
    if (!service.listenOnLoopback(port)) {
        std::fprintf(stderr, "nemi-standin: cannot listen on 127.0.0.1:%u (taken?)\n", unsigned(port));
        return 1;
    }
    service.onLog = say;
    if (service.accountsProblem()) {
        say(*service.accountsProblem());
    }
    say(QStringLiteral("serving %1; start Nemi with NEMI_API=%1; accounts kept in %2")
            .arg(service.baseURL().toString(), accounts));
    return QCoreApplication::exec();
}
