#include "app/AppPermissions.h"

namespace nemi {

AppPermissions::AppPermissions(Parts parts)
    : center_(parts.settings, probes_)
    , monitor_(PermissionsMonitor::Parts{
          .center = center_,
          .timers = parts.timers,
          .relauncher = parts.relauncher ? *parts.relauncher : programRelauncher_,
          .quit = std::move(parts.quit),
          .toast = std::move(parts.toast),
      })
{
}

} // namespace nemi
