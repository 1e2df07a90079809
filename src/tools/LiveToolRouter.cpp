#include "tools/LiveToolRouter.h"

#include "platform/linux/AppIdAliases.h"
#include "platform/linux/FreedesktopThumbnails.h"
#include "platform/linux/X11OpenApps.h"

#include <QCoreApplication>

#include <unistd.h>

namespace nemi {

namespace {

// A desktop without an X display to read: no app is open there.
class NoOpenApps final : public OpenApps {
public:
    std::vector<OpenApp> list() override { return {}; }
    bool close(const OpenApp&) override { return false; }
    bool isOpen(const OpenApp&) override { return false; }
};

std::unique_ptr<OpenApps> openAppsOn(const QByteArray& displayName, const Workspace& workspace)
{
    std::unique_ptr<OpenApps> apps;
    if (!displayName.isEmpty()) {
        apps = X11OpenApps::open(displayName, &workspace);
    }
    return apps ? std::move(apps) : std::make_unique<NoOpenApps>();
}

} // namespace

ToolRouter::Post LiveToolRouter::guiThread()
{
    return [](std::function<void()> work) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        }
    };
}

LiveToolRouter::LiveToolRouter(Surroundings surroundings)
    : m_apps(openAppsOn(surroundings.displayName, surroundings.workspace))
    , m_pictures(IconPictures::live(FreedesktopThumbnails::cacheHome()))
{
    const PolicyEngine policy(surroundings.blocklist, surroundings.workspace.home(), AppIdAliases::canonical);
    m_router = std::make_shared<ToolRouter>(
        ToolRouter::Parts{
            surroundings.tools,
            AppQuitter::over(policy, *m_apps, static_cast<std::int32_t>(getpid()), 3.0),
            std::move(surroundings.desktop),
            *m_pictures,
            m_launchQueue,
            IconLaunches::guiThread(),
            guiThread(),
            std::move(surroundings.toExecutor),
            std::move(surroundings.blocklist),
        },
        std::move(surroundings.pet));
}

} // namespace nemi
