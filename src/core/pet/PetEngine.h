#pragma once

#include "core/geometry/Facing.h"
#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"
#include "core/pet/ChaseState.h"
#include "core/pet/DriveState.h"
#include "core/pet/EngineInput.h"
#include "core/pet/EngineWorld.h"
#include "core/pet/GaitKind.h"
#include "core/pet/HopState.h"
#include "core/pet/JumpState.h"
#include "core/pet/LocomotionMachine.h"
#include "core/pet/Mood.h"
#include "core/pet/OverlayChannel.h"
#include "core/pet/PerchState.h"
#include "core/pet/PersonalityState.h"
#include "core/pet/PetConfig.h"
#include "core/pet/PetPhase.h"
#include "core/pet/PetSnapshot.h"
#include "core/pet/PointerState.h"
#include "core/pet/Scheduler.h"
#include "core/pet/SeededGenerator.h"
#include "core/pet/StepContext.h"
#include "core/pet/WalkPlan.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace nemi {

// The cat's simulation. Each fixed step it is given the standable surfaces,
// the screens and the input, and returns a snapshot. It reads no clock: time
// arrives only as `EngineInput::now` and the step length, and every random
// choice comes from its seeded generators in a fixed order, so a seed and an
// input trace always replay the same cat. Not thread-safe: one thread only.
// A tap on the cat is reported in the step's snapshot, for the caller to act
// on once the step is done.
//
// Its state is grouped by role: the world it last stepped in, the body,
// the activity, and the parts with rules of their own (the pointer, the
// jump, the perch, the hop, the drive, the walk plan and the chase). Each
// stage of a step reads the step's own values from a StepContext.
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

    const PetSnapshot& snapshot() const { return m_snapshot; }
    const Mood& mood() const { return m_mood; }
    double lastImpact() const { return m_jump.lastImpact; }
    // When the current activity may end, on the engine's clock.
    double holdUntil() const { return m_holdUntil; }

    // What is wrong with the state between two steps, one sentence per
    // broken rule; empty when the state is whole. The checks cost more than
    // a step, so only tests that step the engine at length ask for them.
    QStringList validate() const;

private:
    // How one step drives the cat along its surface.
    struct Drive {
        Facing heading = Facing::right;
        // The gait to drive at; none coasts on without one.
        std::optional<GaitKind> gait;
        // Where to come to rest; none drives on to the surface's end.
        std::optional<double> arriveAt;
        // The cat turns to face the heading before it sets off.
        bool turns = false;
        // Stops short of the surface's ends, where a jump may start.
        bool anticipatesEdge = false;
        // The highest speed the drive may aim for.
        std::optional<double> cap;
    };

    // The step and its parts.
    void stepBody(const StepContext& step);
    void pausedStep(const StepContext& step);
    void commonBlock(const StepContext& step);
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
    // x moved in just as far as keeps all of the drawn cat on the screens.
    double keptInside(double x) const;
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
    // The surface under the cat, followed in height over dt seconds; none
    // when there is none and the cat falls.
    std::optional<Surface> stayOnSurface(const std::vector<Surface>& surfaces, double dt);
    void dropFromHere();

    // Driving and turning.
    struct DriveStep;
    // Drives the cat along `on` for one step; true when it came to rest at the end it was driven to.
    bool drive(const StepContext& step, const Surface& on, const Drive& request);
    // The drive's stages: the lane and how the cat moves at the start; the
    // gait driven at and its profile; braking to a stand; cruising towards the
    // goal, and the stop planned there; the end, held within the lane.
    DriveStep beginDrive(const StepContext& step, const Surface& on, const Drive& request);
    void shiftGait(DriveStep& d);
    void brakeToStand(DriveStep& d);
    void cruise(const StepContext& step, DriveStep& d);
    void approachGoal(DriveStep& d, double goal, double room, double target, double dist);
    void restAt(DriveStep& d, double at);
    bool endDrive(const DriveStep& d);
    double allowedCruise(const StepContext& step, double cruise) const;
    bool runsAtRunSpeed() const;
    void beginTurn(Facing facing);
    void tickTurn(double dt);
    bool stopHeldBack() const;

    // Jumps, hops and perches.
    void prepareJump(const JumpPlan& plan);
    void tickGather(const StepContext& step, const std::vector<Surface>& surfaces);
    void launch(const JumpPlan& plan, const std::vector<Surface>& surfaces, double now);
    void landOnPerch(Vec2 p, bool settles);
    bool beginHop(const Surface& on, double now);

    // Walking, chasing, coasting and settling.
    void locomote(const StepContext& step, const Surface& on, const std::vector<Surface>& surfaces,
        std::optional<Vec2> toward);
    void settle(const StepContext& step, const Surface& on);
    bool carryOn(const StepContext& step, const Surface& on);
    void endCoast();
    bool startsStop(const StepContext& step, const WalkPlan::Trip& trip, Facing heading) const;
    // The distance the stop clip needs to bring a walking cat to rest; 0 when stops are not planned by distance.
    double stopReach() const;
    void followHeight(const Surface& surface, double dt);
    std::optional<Surface> adoptableFloor(const std::vector<Surface>& surfaces) const;

    // Wandering.
    void beginWander(const StepContext& step, const Surface& on);
    void setOff(double target, double now);
    void endWander(double now);
    bool reachesAnotherSurface(const Surface& from, Facing heading, double edge) const;

    // Activities.
    void enterPersonality(PersonalityState activity, double now, double duration);
    void tickPersonality(const StepContext& step, const std::vector<Surface>& surfaces);
    // A rest after a wander or carry, drawn from the wander settings.
    double dwell();

    // Pointer interaction.
    bool handleInteraction(const StepContext& step);
    bool apply(const PointerEvent& event, const StepContext& step);
    void release(Vec2 thrownAt, const std::vector<Surface>& windows);
    void endCarry(double now);
    void holdStill(const StepContext& step, const std::vector<Surface>& surfaces);

    // Configuration and collaborators.
    PetConfig m_config;
    Scheduler m_scheduler;
    SeededGenerator m_rng;
    OverlayChannel m_overlay;
    EngineWorld m_world;

    // Published values.
    PetSnapshot m_snapshot;
    Mood m_mood{0.7, 0.3, 1};

    // Body and time.
    Vec2 m_feet;
    // Where the drawn cat reaches around its feet, as the last step was told.
    std::optional<DrawnReach> m_drawnReach;
    Vec2 m_velocity;
    Facing m_facing = Facing::right;
    PetPhase m_phase = PetPhase::standing;
    std::optional<QString> m_surfaceId;
    // The input's time of the current step, and of the step before.
    double m_now = 0;
    std::optional<double> m_lastStepNow;
    bool m_pendingDiscontinuity = false;
    // The vertical speed with which the feet follow a surface that moves.
    double m_followVelocity = 0;

    // Activity.
    PersonalityState m_personality = PersonalityState::idle;
    double m_holdUntil = 0;
    std::optional<double> m_lastUserInput;
    Cooldowns m_cooldowns;

    // The parts with rules of their own.
    PointerState m_pointer;
    JumpState m_jump;
    PerchState m_perch;
    HopState m_hop;
    DriveState m_drive;
    WalkPlan m_walk;
    ChaseState m_chase;

    // Locomotion.
    std::optional<Facing> m_locoHeading;
    // Seconds a walking cat has stood parked; infinite until it parks.
    double m_parkedFor = std::numeric_limits<double>::infinity();
    LocomotionMachine m_loco;
};

} // namespace nemi
