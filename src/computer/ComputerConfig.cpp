#include "computer/ComputerConfig.h"

#include "core/policy/PolicyEngine.h"

#include <QCoreApplication>

namespace nemi {

ComputerMode ComputerConfig::currentMode(bool shadowSetting)
{
    const std::optional<QByteArray> variable
        = qEnvironmentVariableIsSet(shadowVariable) ? std::optional(qgetenv(shadowVariable)) : std::nullopt;
    return computerMode(variable, shadowSetting);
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
