#include "tools/LiveToolRouter.h"

#include <QCoreApplication>

#include <unistd.h>

namespace nemi {

namespace {

// A desktop without apps to read: none is open there.
class NoOpenApps final : public OpenApps {
public:
    std::vector<OpenApp> list() override { return {}; }
    bool close(const OpenApp&) override { return false; }
    bool isOpen(const OpenApp&) override { return false; }
};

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
    : m_apps(surroundings.apps ? std::move(surroundings.apps) : std::make_unique<NoOpenApps>())
    , m_pictures(IconPictures::live(std::move(surroundings.thumbnails)))
{
    const PolicyEngine policy(
        surroundings.blocklist, surroundings.workspace.home(), std::move(surroundings.appID));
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
