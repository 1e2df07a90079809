#include "overlay/MotionTuning.h"

#include "core/pet/PetEngine.h"
#include "overlay/BaseEngineConfig.h"

#include <algorithm>

namespace nemi {

MotionTuning MotionTuning::of(CatSize size, const std::optional<PackTuning>& pack, MotionSettings settings)
{
    // The pack's numbers are bounded before use: a pack is outside input.
    const double sizeMultiplier = multiplier(size);
    PetConfig config = BaseEngineConfig::petConfig().scaled(physicsScale(size));
    const PackTuning numbers = pack.value_or(PackTuning{});
    if (numbers.walkSpeed) {
        config.walkSpeed = std::clamp(*numbers.walkSpeed, 40.0, 200.0) * sizeMultiplier;
    }
    if (numbers.runSpeed) {
        config.runSpeed = std::clamp(*numbers.runSpeed, 120.0, 600.0) * sizeMultiplier;
    }
    config.stopCarry
        = numbers.stopCarry && *numbers.stopCarry >= 0 ? std::min(*numbers.stopCarry, 600.0) * sizeMultiplier : 0;
    if (numbers.footfallWait) {
        config.footfallWait = std::clamp(*numbers.footfallWait, 0.0, 2.0);
    }
    config.releaseMode = settings.tossCat ? ReleaseMode::toss : ReleaseMode::stay;
    config.roams = settings.roams;

    const bool clips = pack.has_value();
    return {std::move(config), clips ? 3.5 : 1.0, clips ? 8.0 : 2.6, 3600};
}

void MotionTuning::applyTo(PetEngine& engine) const
{
    engine.config() = config;
    Scheduler& scheduler = engine.scheduler();
    scheduler.minHold = minHold;
    scheduler.maxHold = maxHold;
    scheduler.sleepAfterIdle = sleepAfterIdle;
}

} // namespace nemi
