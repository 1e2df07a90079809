#pragma once

#include "core/geometry/Facing.h"
#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"
#include "core/pet/DragSwing.h"
#include "core/pet/EngineInput.h"
#include "core/pet/GaitKind.h"
#include "core/pet/GaitReadiness.h"
#include "core/pet/HopGait.h"
#include "core/pet/JumpSolver.h"
#include "core/pet/LocomotionMachine.h"
#include "core/pet/Mood.h"
#include "core/pet/OverlayChannel.h"
#include "core/pet/PersonalityState.h"
#include "core/pet/PetConfig.h"
#include "core/pet/PetPhase.h"
#include "core/pet/PetSnapshot.h"
#include "core/pet/Scheduler.h"
#include "core/pet/SeededGenerator.h"
#include "core/pet/WalkArea.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace nemi {

// The cat's simulation. Each fixed step it is given the standable surfaces,
// the screens and the input, and returns a snapshot. It reads no clock: time
// arrives only as `EngineInput::now` and the step length, and every random
// choice comes from its seeded generators in a fixed order, so a seed and an
// input trace always replay the same cat. Not thread-safe: one thread only.
class PetEngine {
public:
    // Held-cat height limit, as a fraction of the screen's frame height.
    static constexpr double dragHeightFraction = 0.8;

    PetEngine(const PetConfig& config, Vec2 start, const std::vector<ScreenDesc>& screens, std::uint64_t seed);

    PetSnapshot step(double dt, const std::vector<Surface>& surfaces, const std::vector<ScreenDesc>& screens,
        const EngineInput& input);

    // Puts the cat standing at a point, cancelling every motion and plan.
    void stand(Vec2 at, std::optional<Facing> facing = std::nullopt,
        const std::optional<std::vector<ScreenDesc>>& screens = std::nullopt);
    void place(Vec2 feet, Vec2 velocity, PetPhase phase, const std::optional<QString>& surfaceId = std::nullopt);
    void setFacing(Facing facing);
    // Starts being petted when the cat is free; false otherwise.
    bool pet(double now, double duration);
    void forcePersonality(PersonalityState activity, double now, double duration);
    // The unpadded box of the cat.
    Rect hitbox() const;

    PetConfig& config() { return m_config; }
    const PetConfig& config() const { return m_config; }
    Scheduler& scheduler() { return m_scheduler; }
    const Scheduler& scheduler() const { return m_scheduler; }
    SeededGenerator& rng() { return m_rng; }
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

    const PetSnapshot& snapshot() const { return m_snapshot; }
    const Mood& mood() const { return m_mood; }
    double lastImpact() const { return m_lastImpact; }
    // When the current activity may end, on the engine's clock.
    double holdUntil() const { return m_holdUntil; }

private:
    struct Turn {
        Facing target = Facing::right;
        double elapsed = 0;
        double duration = 0;
    };
    struct Coast {
        Facing heading = Facing::right;
        double since = 0;
        // The stop clip's carry speed is being followed.
        bool carrying = false;
    };
    struct Trip {
        double target = 0;
    };
    struct Flight {
        double duration = 0;
        double elapsed = 0;
    };
    struct Gather {
        JumpPlan plan;
        double duration = 0;
        // When the crouch began; none while the cat still gets into position.
        std::optional<double> start;
    };
    struct SwingSample {
        double x = 0;
        double time = 0;
    };

    // The step and its parts.
    void stepBody(double dt, const EngineInput& input, bool pressedNow, const std::vector<Surface>& windows);
    void pausedStep(double dt, const EngineInput& input);
    void commonBlock(double dt, const EngineInput& input);
    void fallingBlock(double dt);
    void locomotionStep(double dt);
    PetSnapshot makeSnapshot() const;
    LocomotionFacts locomotionFacts() const;
    void shiftDeadlines(double by);
    void stopHopGait();
    bool onPerch() const;
    // The box a press may grab, a little larger than the cat.
    Rect paddedHitbox() const;

    // Falling, landing and the ground.
    void integrateFall(double dt, const std::vector<Surface>& surfaces, double now);
    void land(const Surface& surface, double impact, double now);
    std::optional<Surface> surfaceUnder(Vec2 feet, const std::vector<Surface>& surfaces) const;
    // A screen floor (not a window top) under p, within a small height tolerance.
    static bool isFloorAt(const Surface& s, Vec2 p);
    bool onFloor(Vec2 p) const;
    std::optional<Surface> lowestFloor(const std::vector<Surface>& surfaces) const;
    std::optional<Surface> nearestFloor(double x, const std::vector<Surface>& surfaces) const;
    std::optional<double> realGroundBelow() const;
    std::optional<double> groundBelow() const;
    std::optional<ScreenDesc> screenContaining(Vec2 p) const;
    std::optional<ScreenDesc> screenAt(double x, double y) const;
    void clampOnScreen();
    void dropSurfaceGone(const std::vector<Surface>& surfaces);
    std::optional<Surface> stayOnSurface(const std::vector<Surface>& surfaces);
    // The screen the perch spans; none once that screen is gone.
    const ScreenDesc* perchScreen() const;
    void refreshPerch();
    void dropFromHere();

    // Driving and turning.
    bool drive(double dt, const Surface& on, Facing heading, std::optional<GaitKind> gait,
        std::optional<double> arriveAt, bool turns, bool anticipatesEdge, std::optional<double> cap);
    // Forgets the drive's speed, acceleration and braking, as for a cat standing still.
    void resetDrive();
    double allowedCruise(double cruise) const;
    bool runsAtRunSpeed() const;
    void beginTurn(Facing facing);
    void tickTurn(double dt);
    bool stopHeldBack() const;

    // Jumps, hops and perches.
    void prepareJump(const JumpPlan& plan);
    void tickGather(double dt, const std::vector<Surface>& surfaces, double now);
    void launch(const JumpPlan& plan, const std::vector<Surface>& surfaces, double now);
    std::optional<JumpIntent> jumpIntent() const;
    void landOnPerch(Vec2 p, double now, bool settles);
    bool beginHop(const Surface& on, double now);

    // Walking, chasing, coasting and settling.
    void locomote(double dt, const Surface& on, const std::vector<Surface>& surfaces, std::optional<Vec2> toward,
        double now);
    void settle(double dt, const Surface& on);
    bool carryOn(double dt, const Surface& on);
    void endCoast();
    // Forgets the trip under way, a wander about to start and a coast to a stop.
    void dropWalkPlan();
    bool startsStop(const Trip& trip, Facing heading) const;
    // The distance the stop clip needs to bring a walking cat to rest; 0 when stops are not planned by distance.
    double stopReach() const;
    void followHeight(const Surface& surface);
    std::optional<Surface> adoptableFloor(const std::vector<Surface>& surfaces) const;

    // Wandering.
    void beginWander(const Surface& on, double now);
    void setOff(double target, double now);
    void endWander(double now);
    bool reachesAnotherSurface(const Surface& from, Facing heading, double edge) const;

    // Activities.
    void enterPersonality(PersonalityState activity, double now, double duration);
    void tickPersonality(double dt, const std::vector<Surface>& surfaces, const EngineInput& input);
    // A rest after a wander or carry, drawn from the wander settings.
    double dwell();

    // Pointer interaction.
    bool handleInteraction(const EngineInput& input, const std::vector<Surface>& windows);
    std::vector<PointerEvent> polledEvents(const EngineInput& input) const;
    bool apply(const PointerEvent& event, const EngineInput& input, const std::vector<Surface>& windows);
    void release(Vec2 thrownAt, const std::vector<Surface>& windows, double now);
    Vec2 pointerVelocity(double now) const;
    void recordDragSample(Vec2 point, double time);
    void endCarry(double now);
    void stepSwing(double dt);
    void holdStill(double dt, const std::vector<Surface>& surfaces, const EngineInput& input);

    // Configuration and collaborators.
    PetConfig m_config;
    Scheduler m_scheduler;
    SeededGenerator m_rng;
    std::function<void()> m_onTap;
    OverlayChannel m_overlay;
    WalkArea m_area;
    // The screens m_area was worked out for; the screens rarely change between steps.
    std::vector<ScreenDesc> m_areaScreens;

    // Published values.
    PetSnapshot m_snapshot;
    Mood m_mood{0.7, 0.3, 1};
    double m_lastImpact = 0;

    // Body and world.
    Vec2 m_feet;
    Vec2 m_velocity;
    Facing m_facing = Facing::right;
    PetPhase m_phase = PetPhase::standing;
    std::optional<QString> m_surfaceId;
    std::vector<ScreenDesc> m_screens;
    std::vector<Surface> m_surfaces;
    // The window tops of the current step.
    std::vector<Surface> m_windows;
    double m_now = 0;
    double m_stepDt = 0;
    std::optional<double> m_lastStepNow;
    bool m_pendingDiscontinuity = false;

    // Activity.
    PersonalityState m_personality = PersonalityState::idle;
    double m_holdUntil = 0;
    std::optional<double> m_lastUserInput;
    Cooldowns m_cooldowns;

    // Pointer and dragging.
    std::vector<TimedPoint> m_dragSamples;
    bool m_wasPointerDown = false;
    std::optional<Vec2> m_pressOrigin;
    std::optional<double> m_pressTime;
    std::optional<Vec2> m_grabOffset;
    DragSwing m_swing;
    std::optional<SwingSample> m_swingPointer;
    double m_swingSpeed = 0;
    std::optional<Facing> m_heldFacing;
    bool m_pressedInHitRect = false;

    // Jumps, hops and perches.
    std::optional<double> m_jumpUntil;
    double m_perchCooldownUntil = 0;
    std::optional<Gather> m_gather;
    double m_landingImpact = 0;
    std::optional<Surface> m_perch;
    HopGait m_hop;
    std::int64_t m_hopStreak = 0;
    bool m_hopEntryPending = false;
    bool m_canHop = false;
    std::optional<Flight> m_flight;
    double m_placedRemaining = 0;
    std::optional<std::int64_t> m_perchScreenId;
    std::optional<double> m_perchLowest;

    // Driving, turning and chasing.
    double m_driveAccel = 0;
    double m_driveSpeed = 0;
    bool m_driveBraking = false;
    GaitKind m_driveGait = GaitKind::walk;
    GaitReadiness m_readiness;
    std::optional<double> m_restIn;
    double m_driveTarget = 0;
    std::optional<Coast> m_coast;
    std::optional<Turn> m_turn;
    double m_turnQuiet = 0;
    std::optional<Facing> m_pendingHeading;
    std::optional<Facing> m_locoHeading;
    bool m_turnsInPlace = true;
    bool m_seated = true;
    double m_followVelocity = 0;
    double m_parkedFor = std::numeric_limits<double>::infinity();
    std::optional<double> m_chasePointerX;
    double m_chaseFlipTime = 0;
    double m_chaseSinceReversal = std::numeric_limits<double>::infinity();
    LocomotionMachine m_loco;

    // Wandering.
    std::optional<Trip> m_trip;
    bool m_wanderPending = false;
};

} // namespace nemi
