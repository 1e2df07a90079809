#include "app/DevicePolicy.h"

#include "app/ProgramFolders.h"
#include "platform/linux/AppIdAliases.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/PosixHiddenLinkFinder.h"
#include "platform/linux/QtSettingsStore.h"
#include "platform/linux/XdgEnvironment.h"

namespace nemi {

DevicePolicy::DevicePolicy() : DevicePolicy(Surroundings{}) {}

DevicePolicy::DevicePolicy(Surroundings surroundings)
    : m_home(LinuxWorkspace(surroundings.environment).home())
    , m_xdg(xdgFoldersOf(surroundings.environment, m_home))
    , m_settingsFile(QtSettingsStore::programFile(m_xdg))
    , m_own(programFolders(m_xdg, m_home))
    , m_links(std::make_shared<BoundedLinkReader>(
          surroundings.links ? std::move(surroundings.links) : std::make_shared<PosixHiddenLinkFinder>(),
          surroundings.linkBound))
{
}

PolicyEngine::Places DevicePolicy::places(const QString& trash) const
{
    return {
        .own = m_own,
        .trash = trash,
        .xdg = m_xdg,
        .links = [links = m_links](const std::vector<LinkFolder>& folders) { return links->read(folders); },
    };
}

PolicyEngine DevicePolicy::engine(const QString& trash) const
{
    return PolicyEngine(PolicyEngine::defaultBlocklist(), m_home, AppIdAliases::canonical, places(trash));
}

} // namespace nemi
