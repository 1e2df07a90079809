#pragma once

#include "platform/OpenApps.h"
#include "platform/Workspace.h"
#include "tools/IconPictures.h"
#include "tools/TimerQueue.h"
#include "tools/ToolRouter.h"

#include <memory>

namespace nemi {

// The tool router as this computer runs it, with the live pieces it is made
// of: the desktop's open apps and thumbnails, the icon launches' own timer
// thread and the GUI thread of the application.
class LiveToolRouter {
public:
    struct Surroundings {
        SafeTools& tools;
        const Workspace& workspace;
        QSet<QString> blocklist;
        // The apps close_app closes; none closes nothing.
        std::unique_ptr<OpenApps> apps;
        IconPictures::Finder thumbnails;
        // The id by which the safety rules know an app.
        PolicyEngine::AppIDMapping appID;
        DesktopTargets desktop;
        ToolRouter::Post toExecutor;
        std::weak_ptr<ActingPet> pet;
    };

    explicit LiveToolRouter(Surroundings surroundings);
    LiveToolRouter(const LiveToolRouter&) = delete;
    LiveToolRouter& operator=(const LiveToolRouter&) = delete;

    ToolRouter& router() { return *m_router; }
    const std::shared_ptr<ToolRouter>& shared() const { return m_router; }

    // Runs work on the application's GUI thread, through its event loop.
    static ToolRouter::Post guiThread();

private:
    std::unique_ptr<OpenApps> m_apps;
    std::unique_ptr<IconPictures> m_pictures;
    TimerQueue m_launchQueue{QStringLiteral("app.vantel.pet.icon-launches"), "icon-launches"};
    std::shared_ptr<ToolRouter> m_router;
};

} // namespace nemi
