#pragma once

#include "core/policy/OwnFolders.h"
#include "core/policy/PolicyEngine.h"
#include "core/policy/XdgFolders.h"
#include "platform/BoundedLinkReader.h"
#include "platform/HiddenLinkFinder.h"

#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace nemi {

// The tool policy as this program judges a device tool call, and the facts
// it judges by, put together once at start-up for the program and for
// nemi-tool alike: the home folder, the desktop's XDG folders as the
// environment names them (read here, once), Nemi's own places (its settings
// file and what a settings reader would fall back to, its cats, its action
// log), the Trash's own folder, and the links of the places the policy
// names, which it has read from disk at each call that names files, on a
// thread of their own and for at most half a second.
class DevicePolicy {
public:
    struct Surroundings {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        std::shared_ptr<const HiddenLinkFinder> links;
        std::chrono::milliseconds linkBound = BoundedLinkReader::defaultBound;
    };

    // The system's environment and links on disk.
    DevicePolicy();
    explicit DevicePolicy(Surroundings surroundings);

    // The home folder, links resolved.
    const QString& home() const { return m_home; }
    const XdgFolders& xdg() const { return m_xdg; }
    // The one file of the program's settings.
    const QString& settingsFile() const { return m_settingsFile; }
    const OwnFolders& own() const { return m_own; }

    // What the policy treats apart, with the Trash's own folder (which the
    // trash tool fills).
    PolicyEngine::Places places(const QString& trash) const;
    // The policy the program's tool host judges by: the default blocklist,
    // app ids through the desktop's alias table, and these places.
    PolicyEngine engine(const QString& trash) const;

private:
    QString m_home;
    XdgFolders m_xdg;
    QString m_settingsFile;
    OwnFolders m_own;
    std::shared_ptr<const BoundedLinkReader> m_links;
};

} // namespace nemi
