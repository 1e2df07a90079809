// The questions of the task lease: a task without one asks for it, and a step
// that reaches an app or a web host the lease does not cover asks for that.
#include "core/policy/GuardEvaluation.h"
#include "core/policy/HostRules.h"

namespace nemi {

namespace {

GuardDecision leaseQuestion(RiskTier tier, GuardScope scope, GuardReason reason, std::optional<QString> subject)
{
    return {GuardVerdict::ask, tier, std::move(scope), reason, std::nullopt, std::move(subject)};
}

// An app to open, keyed as a lease remembers it.
QString openedAppKey(const GuardedAction::OpenApp& app, const std::optional<QString>& resolvedBundleID)
{
    if (resolvedBundleID) {
        return resolvedBundleID->toLower();
    }
    if (app.bundleID) {
        return app.bundleID->toLower();
    }
    return app.name ? QStringLiteral("name:") + FoldedText(*app.name).text() : QStringLiteral("unknown");
}

} // namespace

std::optional<GuardDecision> ActionGuard::Evaluation::leaseAsk() const
{
    const std::optional<TaskLease>& lease = m_input.lease;
    if (!lease || !lease->isActive()) {
        return leaseQuestion(RiskTier::t1, GuardScope::lease(), GuardReason::noLease, std::nullopt);
    }
    if (isObservation()) {
        return std::nullopt;
    }
    if (const auto* open = std::get_if<GuardedAction::OpenURL>(&m_input.action.value)) {
        const std::optional<ParsedURL> url = HostRules::parse(open->url);
        if (!url || !url->isWeb() || !url->host) {
            return std::nullopt;
        }
        if (lease->hosts().contains(HostRules::normalize(*url->host)) || m_goalHosts.contains(*url->host)) {
            return std::nullopt;
        }
        return leaseQuestion(RiskTier::t2, GuardScope::host(*url->host), GuardReason::newHost, url->host);
    }
    if (const auto* app = std::get_if<GuardedAction::OpenApp>(&m_input.action.value)) {
        const QString key = openedAppKey(*app, m_input.resolvedBundleID);
        if (lease->bundles().contains(key.toLower())) {
            return std::nullopt;
        }
        const std::optional<QString>& named
            = m_input.resolvedBundleID ? m_input.resolvedBundleID : (app->bundleID ? app->bundleID : app->name);
        return leaseQuestion(RiskTier::t1, GuardScope::app(key), GuardReason::newApp, clean(named));
    }
    for (const AppContext& app : involvedApps()) {
        const QString key = app.leaseKey();
        if (!lease->bundles().contains(key.toLower())) {
            return leaseQuestion(RiskTier::t1, GuardScope::app(key), GuardReason::newApp, clean(app.bundleID));
        }
    }
    const std::optional<QString> pageHost = isKeyboardStep() ? keyboardHost()
        : m_contexts.empty()                                 ? std::nullopt
                                                             : host(0);
    if (pageHost && !lease->hosts().contains(HostRules::normalize(*pageHost)) && !m_goalHosts.contains(*pageHost)) {
        return leaseQuestion(RiskTier::t1, GuardScope::host(*pageHost), GuardReason::newHost, pageHost);
    }
    return std::nullopt;
}

} // namespace nemi
