#include "computer/ComputerConfig.h"

#include "core/policy/PolicyEngine.h"

#include <QCoreApplication>
#include <QSettings>

namespace nemi {

ComputerMode ComputerConfig::currentMode()
{
    const std::optional<QByteArray> variable
        = qEnvironmentVariableIsSet(shadowVariable) ? std::optional(qgetenv(shadowVariable)) : std::nullopt;
    // A settings object of the caller's own: the GUI thread's store may not
    // be shared across threads, and a new one sees what was set.
    return computerMode(variable, QSettings().value(shadowKey).toBool());
}

GuardConfig ComputerConfig::guardConfig() const
{
    QSet<QString> own = ownBundleIDs;
    own.insert(PolicyEngine::ownBundleID.toString());
    return GuardConfig(own, ownPID);
}

std::int32_t ComputerConfig::runningPID()
{
    return static_cast<std::int32_t>(QCoreApplication::applicationPid());
}

} // namespace nemi
