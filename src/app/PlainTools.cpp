#include "app/PlainTools.h"

#include "platform/linux/AppIdAliases.h"
#include "platform/linux/X11DesktopInspection.h"

namespace nemi {

namespace {

// The desktop as computer use reads it, on the display Qt draws on.
std::unique_ptr<SystemDesktop> desktopFor(const Workspace& workspace)
{
    std::shared_ptr<DesktopInspection> inspection = X11DesktopInspection::openForQt(&workspace);
    return inspection ? std::make_unique<SystemDesktop>(std::move(inspection)) : nullptr;
}

} // namespace

PlainTools::PlainTools(const DevicePolicy& policy)
    : policy_(policy)
    , tools_(workspace_, trash_, fileIndex_, AppIdAliases::canonical, policy.own(), policy.engine(trash_.homeFolder()))
    , desktop_(desktopFor(workspace_))
{
}

PlainTools::~PlainTools() = default;

} // namespace nemi
