#include "core/policy/ActionGuard.h"

#include "core/policy/AppRules.h"
#include "core/policy/ContextVocabulary.h"
#include "core/policy/GuardEvaluation.h"
#include "core/policy/HostRules.h"
#include "core/text/UnicodeScalars.h"

namespace nemi {

namespace {

// A search field is recognised by the beginning of its label.
constexpr qsizetype searchLabelLength = 200;

} // namespace

ActionGuard::ActionGuard(GuardConfig config)
    : m_config(std::move(config))
{
}

GuardDecision ActionGuard::evaluate(const GuardInput& input) const
{
    return raise(Evaluation(input, m_config).decide(), input.serverTier);
}

GuardDecision ActionGuard::raise(const GuardDecision& decision, std::optional<RiskTier> serverTier)
{
    if (!serverTier || *serverTier <= decision.tier || decision.verdict == GuardVerdict::block) {
        return decision;
    }
    if (*serverTier == RiskTier::t3) {
        return Evaluation::block(GuardReason::serverRaised);
    }
    GuardDecision raised = decision;
    raised.tier = *serverTier;
    if (decision.verdict == GuardVerdict::allow && *serverTier == RiskTier::t2) {
        raised = {GuardVerdict::ask, RiskTier::t2, GuardScope::once(), GuardReason::serverRaised, std::nullopt,
            decision.subject};
    }
    return raised;
}

std::optional<QString> ActionGuard::composeKey(const std::optional<AppContext>& frontmost)
{
    if (!frontmost) {
        return std::nullopt;
    }
    const std::optional<AppKind> kind = AppRules::kind(frontmost->bundleID);
    if (kind == AppKind::messaging) {
        return frontmost->leaseKey();
    }
    if (kind != AppKind::browser || !frontmost->urlHost || frontmost->urlHost->isEmpty()) {
        return std::nullopt;
    }
    const QString host = HostRules::normalize(*frontmost->urlHost);
    if (!HostRules::isMessaging(host)) {
        return std::nullopt;
    }
    return frontmost->leaseKey() + QLatin1Char('|') + host;
}

bool ActionGuard::isSearchField(const std::optional<ElementProbe>& element)
{
    if (!element) {
        return false;
    }
    if (element->subrole == QStringLiteral("AXSearchField")) {
        return true;
    }
    return element->label
        && ContextVocabulary::searchField().matches(FoldedText(unicodeScalarPrefix(*element->label, searchLabelLength)));
}

} // namespace nemi
