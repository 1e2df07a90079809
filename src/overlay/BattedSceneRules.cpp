#include "overlay/BattedSceneRules.h"

#include <algorithm>

namespace nemi {

BattedSceneRules::BattedSceneRules(std::function<void(bool stays)> staysInPose)
    : staysInPose_(std::move(staysInPose))
{
}

void BattedSceneRules::set(std::optional<BattedScene> scene)
{
    scene_ = std::move(scene);
    if (staysInPose_) {
        staysInPose_(scene_.has_value());
    }
}

void BattedSceneRules::open(int strike)
{
    set(BattedScene{.strike = strike});
}

void BattedSceneRules::noteLift(int flight, double now)
{
    if (!scene_) {
        return;
    }
    BattedScene changed = *scene_;
    changed.copies.insert(flight);
    changed.lastLift = now;
    set(std::move(changed));
}

void BattedSceneRules::markWorkDone(int strike)
{
    if (!scene_ || scene_->strike != strike) {
        return;
    }
    BattedScene changed = *scene_;
    changed.workDone = true;
    set(std::move(changed));
}

void BattedSceneRules::drop()
{
    set(std::nullopt);
}

void BattedSceneRules::dropFor(int strike)
{
    if (scene_ && scene_->strike == strike) {
        drop();
    }
}

void BattedSceneRules::endIfOver(const Now& now)
{
    if (!scene_) {
        return;
    }
    if (now.hidden || now.physical || scene_->copies.empty()) {
        drop();
        return;
    }
    if (std::ranges::any_of(scene_->copies, now.waitsForLaunch)) {
        return;
    }
    if (scene_->workDone || now.time - scene_->lastLift >= workWait) {
        drop();
    }
}

} // namespace nemi
