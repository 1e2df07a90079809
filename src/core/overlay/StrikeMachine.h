#pragma once

#include "core/RawValue.h"
#include "core/pet/StrikeOutcome.h"

#include <QString>

#include <array>
#include <map>
#include <optional>
#include <set>

namespace nemi {

// Where a paw strike has come to.
enum class StrikeStage {
    // Begun, not yet seen by a frame.
    queued,
    // The cat is going out of sight at home.
    staging,
    // The cat stands on the strike spot in the act's pose; the act is asked for.
    posing,
    // The paw act plays.
    acting,
    // The paw has landed on the target.
    holding,
    // Ended, with an outcome.
    done,
};

QString rawValue(StrikeStage stage);

template <>
inline constexpr std::array allCases<StrikeStage> = {
    StrikeStage::queued,
    StrikeStage::staging,
    StrikeStage::posing,
    StrikeStage::acting,
    StrikeStage::holding,
    StrikeStage::done,
};

// The moves a strike may make between stages: forward only, and from any
// stage to done.
namespace StrikeStageRules {

const std::map<StrikeStage, std::set<StrikeStage>>& table();
bool isLegal(StrikeStage from, StrikeStage to);

} // namespace StrikeStageRules

// The stages of one paw strike with the time each was entered, whether the
// real press is over and how the strike ended. Callers pass every time in
// (seconds); the first outcome stays.
struct StrikeMachine {
    StrikeStage stage = StrikeStage::queued;
    std::optional<double> startedAt;
    std::map<StrikeStage, double> entered;
    bool pressOver = false;
    std::optional<StrikeOutcome> outcome;

    // Only the first call sets the start.
    void begin(double t);
    // Moves on when the rules allow it; done is reached only by finish.
    bool advance(StrikeStage to, double t);
    void pressEnded() { pressOver = true; }
    void finish(StrikeOutcome result, double t);

    bool isDone() const { return stage == StrikeStage::done; }
    bool hasPosed() const { return entered.contains(StrikeStage::posing); }
    bool inMotion() const { return stage == StrikeStage::acting || stage == StrikeStage::holding; }
    bool hasLanded() const { return entered.contains(StrikeStage::holding); }
    // A strike that never landed runs out 6.5 s after its start; one that
    // landed ends as a hit 8 s after landing.
    std::optional<StrikeOutcome> expiry(double t) const;

    bool operator==(const StrikeMachine&) const = default;
};

} // namespace nemi
