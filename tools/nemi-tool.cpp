// nemi-tool TOOL 'JSON': runs one device tool on this computer with the
// arguments given, as the service would call it, through the tool router
// without the cat, and prints its reply. The tool policy judges the call
// first, as the program does, with the program's own places and the links
// of hidden places; a call it refuses is not run. close_app closes apps of
// the X display named by DISPLAY.

#include "app/DevicePolicy.h"
#include "core/protocol/JSONValue.h"
#include "platform/linux/AppIdAliases.h"
#include "platform/linux/FreedesktopThumbnails.h"
#include "platform/linux/FreedesktopTrash.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/WalkFileIndex.h"
#include "platform/linux/X11OpenApps.h"
#include "tools/LiveToolRouter.h"
#include "tools/SafeTools.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace nemi;
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "Usage: nemi-tool TOOL ['JSON arguments']\n");
        return 2;
    }
    const QString tool = QString::fromLocal8Bit(argv[1]);
    const Result<JSONObject> args = argc == 3 ? decodeJSONObject(QByteArray(argv[2])) : Result<JSONObject>(JSONObject{});
    if (!args) {
        std::fprintf(stderr, "nemi-tool: %s\n", args.error().message.toLocal8Bit().constData());
        return 2;
    }
    const DevicePolicy device;
    LinuxWorkspace workspace;
    FreedesktopTrash trash(workspace.dataHome(), QStringList{workspace.home()} + workspace.volumeRoots());
    WalkFileIndex index;
    SafeTools tools(workspace, trash, index, AppIdAliases::canonical, device.own());

    const QSet<QString> blocklist = PolicyEngine::defaultBlocklist();
    const PolicyEngine policy = device.engine(trash.homeFolder());
    PolicyEngine::Call call;
    call.tool = tool;
    call.args = *args;
    for (const QString& path : PolicyEngine::pathArguments(*args)) {
        if (const std::optional<QString> resolved = tools.safePath(path, true)) {
            call.resolvedPaths.append(*resolved);
        }
    }
    const PolicyDecision decision = policy.evaluate(call);
    ToolReply reply = ToolReply::refused(ToolOutcome::blocked, decision.reason.value_or(QString()));
    if (decision.allow) {
        // No cat and no executor queue: every call answers before run returns.
        const QByteArray display = qgetenv("DISPLAY");
        LiveToolRouter live({tools, workspace, blocklist,
            display.isEmpty() ? nullptr : X11OpenApps::open(display, &workspace), FreedesktopThumbnails::finder(),
            AppIdAliases::canonical, DesktopTargets{}, [](const std::function<void()>& work) { work(); }, {}});
        live.router().run(ToolInvocation{ToolCall{QString(), tool, *args}, std::nullopt, std::nullopt, false},
            std::make_shared<CancelToken>(), [&reply](ToolReply answer) { reply = std::move(answer); });
    }
    std::printf("%s: %s\n", rawValue(reply.code).toUtf8().constData(), reply.output.toUtf8().constData());
    return 0;
}
