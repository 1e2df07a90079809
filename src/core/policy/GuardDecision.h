#pragma once

#include "core/RawValue.h"
#include "core/policy/CommitClass.h"
#include "core/policy/GuardedAction.h"
#include "core/policy/GuardReason.h"
#include "core/protocol/ToolOutcome.h"
#include "core/tools/RiskTier.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

enum class GuardVerdict { allow, ask, block };

template <>
inline constexpr std::array allCases<GuardVerdict> = {
    GuardVerdict::allow,
    GuardVerdict::ask,
    GuardVerdict::block,
};

QString rawValue(GuardVerdict verdict);

// What the user's approval covers. The computer session lets a later step of
// the same task pass when an approval already covered its scope.
class GuardScope {
public:
    enum class Kind {
        app, // an app, by lease key
        host, // a web host
        firstClick, // the first press on an unlabelled control in an app, by lease key
        none,
        lease, // the whole task
        once, // this one step
    };

    static GuardScope app(QString leaseKey) { return {Kind::app, std::move(leaseKey)}; }
    static GuardScope host(QString host) { return {Kind::host, std::move(host)}; }
    static GuardScope firstClick(QString leaseKey) { return {Kind::firstClick, std::move(leaseKey)}; }
    static GuardScope none() { return {Kind::none, {}}; }
    static GuardScope lease() { return {Kind::lease, {}}; }
    static GuardScope once() { return {Kind::once, {}}; }

    Kind kind() const { return m_kind; }
    // The app key or host of the first three kinds; empty for the others.
    const QString& subject() const { return m_subject; }

    bool operator==(const GuardScope&) const = default;

private:
    GuardScope(Kind kind, QString subject)
        : m_kind(kind)
        , m_subject(std::move(subject))
    {
    }

    Kind m_kind;
    QString m_subject;
};

// The action guard's answer for one step.
struct GuardDecision {
    GuardVerdict verdict = GuardVerdict::allow;
    RiskTier tier = RiskTier::t0;
    // For an ask, what the approval will cover; none otherwise.
    GuardScope scope = GuardScope::none();
    GuardReason reason = GuardReason::observation;
    // The committing action recognised, when the reason is about one.
    std::optional<CommitClass> commitClass;
    // The label, app or host the decision is about.
    std::optional<QString> subject;
    // The outcome a blocked step is answered with; absent means "blocked".
    std::optional<ToolOutcome> refusal;

    // The reason's sentence for a block of the step; nothing for an allow
    // or an ask, whose steps the model is not told about.
    std::optional<QString> modelMessage(const GuardedAction& step) const;

    bool operator==(const GuardDecision&) const = default;
};

} // namespace nemi
