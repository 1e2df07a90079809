#include "core/overlay/StrikeMachine.h"

#include "core/overlay/ActionChoreography.h"

namespace nemi {

QString rawValue(StrikeStage stage)
{
    switch (stage) {
    case StrikeStage::queued:
        return QStringLiteral("queued");
    case StrikeStage::staging:
        return QStringLiteral("staging");
    case StrikeStage::posing:
        return QStringLiteral("posing");
    case StrikeStage::acting:
        return QStringLiteral("acting");
    case StrikeStage::holding:
        return QStringLiteral("holding");
    case StrikeStage::done:
        return QStringLiteral("done");
    }
    return {};
}

namespace StrikeStageRules {

const std::map<StrikeStage, std::set<StrikeStage>>& table()
{
    using S = StrikeStage;
    static const std::map<StrikeStage, std::set<StrikeStage>> moves{
        {S::queued, {S::staging, S::done}},
        {S::staging, {S::posing, S::done}},
        // The paw's contact may come before the act's start was reported.
        {S::posing, {S::acting, S::holding, S::done}},
        {S::acting, {S::holding, S::done}},
        {S::holding, {S::done}},
        {S::done, {}},
    };
    return moves;
}

bool isLegal(StrikeStage from, StrikeStage to)
{
    const auto found = table().find(from);
    return found != table().end() && found->second.contains(to);
}

} // namespace StrikeStageRules

void StrikeMachine::begin(double t)
{
    if (!startedAt) {
        startedAt = t;
    }
}

bool StrikeMachine::advance(StrikeStage to, double t)
{
    if (to == StrikeStage::done || !StrikeStageRules::isLegal(stage, to)) {
        return false;
    }
    stage = to;
    entered[to] = t;
    return true;
}

void StrikeMachine::finish(StrikeOutcome result, double t)
{
    if (isDone()) {
        return;
    }
    stage = StrikeStage::done;
    entered[StrikeStage::done] = t;
    outcome = result;
}

std::optional<StrikeOutcome> StrikeMachine::expiry(double t) const
{
    if (!startedAt || isDone()) {
        return std::nullopt;
    }
    if (const auto landed = entered.find(StrikeStage::holding); landed != entered.end()) {
        return t - landed->second > ActionChoreography::hitBackstop ? std::optional(StrikeOutcome::hit) : std::nullopt;
    }
    return t - *startedAt > ActionChoreography::strikeLimit ? std::optional(StrikeOutcome::timedOut) : std::nullopt;
}

} // namespace nemi
