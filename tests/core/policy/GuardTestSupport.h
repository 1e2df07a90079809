#pragma once

#include "core/policy/ActionGuard.h"
#include "support/policy/GuardInputBuilder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace nemi::test {

// The guard of these tests: Nemi's own store app and process.
inline const ActionGuard& testGuard()
{
    static const ActionGuard guard(GuardConfig({QStringLiteral("com.nemi.store")}, 4242));
    return guard;
}

inline std::string describe(const GuardDecision& d)
{
    QString scope;
    switch (d.scope.kind()) {
    case GuardScope::Kind::app:
        scope = QStringLiteral("app(%1)").arg(d.scope.subject());
        break;
    case GuardScope::Kind::host:
        scope = QStringLiteral("host(%1)").arg(d.scope.subject());
        break;
    case GuardScope::Kind::firstClick:
        scope = QStringLiteral("firstClick(%1)").arg(d.scope.subject());
        break;
    case GuardScope::Kind::none:
        scope = QStringLiteral("none");
        break;
    case GuardScope::Kind::lease:
        scope = QStringLiteral("lease");
        break;
    case GuardScope::Kind::once:
        scope = QStringLiteral("once");
        break;
    }
    return QStringLiteral("%1 t%2 %3 %4 class=%5 subject=%6 refusal=%7")
        .arg(rawValue(d.verdict))
        .arg(rawValue(d.tier))
        .arg(scope, rawValue(d.reason), d.commitClass ? rawValue(*d.commitClass) : QStringLiteral("-"),
            d.subject ? QStringLiteral("\"%1\"").arg(*d.subject) : QStringLiteral("-"),
            d.refusal ? rawValue(*d.refusal) : QStringLiteral("-"))
        .toStdString();
}

inline GuardDecision allowed(GuardReason reason = GuardReason::navigation, RiskTier tier = RiskTier::t1)
{
    return {GuardVerdict::allow, tier, GuardScope::none(), reason};
}

inline GuardDecision asked(GuardReason reason, const char* subject = nullptr,
    std::optional<CommitClass> commitClass = std::nullopt, GuardScope scope = GuardScope::once(),
    RiskTier tier = RiskTier::t2)
{
    return {GuardVerdict::ask, tier, std::move(scope), reason, commitClass, text(subject)};
}

inline GuardDecision blocked(
    GuardReason reason, const char* subject = nullptr, ToolOutcome refusal = ToolOutcome::blocked)
{
    return {GuardVerdict::block, RiskTier::t3, GuardScope::none(), reason, std::nullopt, text(subject), refusal};
}

struct GuardCase {
    const char* name;
    GuardInput input;
    GuardDecision expected;
};

inline void expectDecisions(const std::vector<GuardCase>& cases)
{
    for (const GuardCase& c : cases) {
        const GuardDecision decision = testGuard().evaluate(c.input);
        EXPECT_EQ(decision, c.expected) << c.name << "\n  got:      " << describe(decision)
                                        << "\n  expected: " << describe(c.expected);
    }
}

} // namespace nemi::test

namespace nemi {

inline void PrintTo(const GuardDecision& decision, std::ostream* out)
{
    *out << test::describe(decision);
}

} // namespace nemi
