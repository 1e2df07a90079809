#include "core/pet/PetEngine.h"

#include "core/pet/SurfaceExtractor.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr std::uint64_t overlaySeedMix = 0x0B114C0FFEE5EED5ULL;

bool isFallingPhase(PetPhase phase)
{
    return phase == PetPhase::falling || phase == PetPhase::thrown;
}

// A step that is not a positive finite number simulates no time at all.
double clampedStep(double dt, double longest)
{
    double d = 0;
    if (dt > 0 && std::isfinite(dt))
        d = dt <= longest ? dt : longest;
    if (!(d >= 0) || !std::isfinite(d))
        d = 0;
    return d;
}

} // namespace

PetEngine::PetEngine(const PetConfig& config, Vec2 start, const std::vector<ScreenDesc>& screens, std::uint64_t seed)
    : m_config(config)
    , m_rng(seed)
    , m_overlay(Scheduler().overlay, SeededGenerator(seed ^ overlaySeedMix))
    , m_feet(start)
{
    m_world.screens = screens;
    for (const Surface& floor : SurfaceExtractor::floors(screens)) {
        if (floor.containsX(start.x)) {
            m_feet.y = floor.y;
            m_surfaceId = floor.id;
            break;
        }
    }
    m_snapshot.feet = m_feet;
    m_snapshot.facing = m_facing;
    m_snapshot.surfaceId = m_surfaceId;
    m_snapshot.mood = m_mood;
    m_snapshot.heading = m_facing;
}

PetSnapshot PetEngine::step(double dt, const std::vector<Surface>& surfaces, const std::vector<ScreenDesc>& screens,
    const EngineInput& input)
{
    m_world.take(surfaces, screens);
    m_drawnReach = input.reach;
    m_now = input.now;
    m_perch.refresh(m_world.screens);
    if (m_perch.surface)
        m_world.surfaces.push_back(*m_perch.surface);

    const StepContext step{clampedStep(dt, m_config.maxStep), input, m_world.windows,
        input.pointerEvents.empty() ? input.pointerDown : input.pointerEvents.back().kind != PointerEvent::Kind::up};
    m_drive.beginStep();
    m_pointer.beginStep();
    m_world.refreshArea(m_config.catWidth * 0.5);

    m_scheduler.hopShare = step.canHop() ? m_config.hop.share : 0;
    m_scheduler.roams = m_config.roams;
    if (input.capabilities == MotionCapabilities::none())
        m_scheduler.capabilities.reset();
    else
        m_scheduler.capabilities = input.capabilities;

    stepBody(step);
    m_pointer.endStep(step.pressedNow);

    m_lastStepNow = input.now;
    m_pendingDiscontinuity = false;
    return m_snapshot;
}

void PetEngine::stepBody(const StepContext& step)
{
    const double dt = step.dt;
    const bool interacted = handleInteraction(step);
    if (isPhysical(m_phase))
        m_walk.coast.reset();
    if (m_perch.surface) {
        const bool listed = std::any_of(m_world.surfaces.begin(), m_world.surfaces.end(),
            [&](const Surface& s) { return s.id == m_perch.surface->id; });
        if (!listed)
            m_world.surfaces.push_back(*m_perch.surface);
    }

    if (step.input.paused && m_phase != PetPhase::dragged) {
        pausedStep(step);
        return;
    }

    m_perch.placedRemaining = std::max(m_perch.placedRemaining - dt, 0.0);
    m_mood.tick(dt, isLocomotion(m_personality) && m_phase == PetPhase::walking,
        m_personality == PersonalityState::sleep, interacted);
    m_mood.fullness = 1;
    m_overlay.timing = m_scheduler.overlay;
    m_overlay.advance(dt, isOnGround(m_phase) && m_personality != PersonalityState::sleep);

    switch (m_phase) {
    case PetPhase::standing:
    case PetPhase::walking:
        clampOnScreen();
        commonBlock(step);
        break;
    case PetPhase::falling:
    case PetPhase::thrown:
        commonBlock(step);
        break;
    case PetPhase::dragged:
        stopHopGait();
        clampOnScreen();
        m_pointer.stepSwing(dt, m_now, m_config.dragSwing);
        break;
    }

    // The cat keeps facing the way it was grabbed until the button is up.
    if (const auto held = m_pointer.keepFacing(step.pressedNow))
        m_facing = *held;
    locomotionStep(dt);
    m_snapshot = makeSnapshot();
}

void PetEngine::commonBlock(const StepContext& step)
{
    tickTurn(step.dt);
    dropSurfaceGone(m_world.surfaces);
    if (m_jump.until && *m_jump.until <= step.now())
        m_jump.until.reset();
    if (isFallingPhase(m_phase)) {
        fallingBlock(step.dt);
        if (m_phase == PetPhase::falling
            && (m_personality == PersonalityState::jumpTakeoff || m_personality == PersonalityState::jumpAir))
            m_personality = PersonalityState::jumpAir;
    } else if (!step.input.holdsStill) {
        if (!m_jump.gather)
            tickPersonality(step, m_world.surfaces);
        else
            tickGather(step, m_world.surfaces);
    } else {
        holdStill(step, m_world.surfaces);
    }
    clampOnScreen();
}

void PetEngine::fallingBlock(double dt)
{
    m_jump.gather.reset();
    m_walk.drop();
    stopHopGait();
    integrateFall(dt, m_world.surfaces, m_now);
}

void PetEngine::pausedStep(const StepContext& step)
{
    const double dt = step.dt;
    if (isOnGround(m_phase)) {
        clampOnScreen();
        dropSurfaceGone(m_world.surfaces);
        if (isOnGround(m_phase))
            stayOnSurface(m_world.surfaces, dt);
    }
    if (isFallingPhase(m_phase)) {
        fallingBlock(dt);
        clampOnScreen();
        locomotionStep(dt);
    } else {
        // A hop in the air finishes; everything else stands still and every
        // deadline moves later by the paused time.
        if (m_hop.gait.inStage(HopGait::Stage::air)) {
            m_hop.gait.advance(dt);
            m_feet.x = m_hop.gait.x;
            const bool stillAir = m_hop.gait.inStage(HopGait::Stage::air) && m_hop.gait.airtime > 0;
            m_velocity = {stillAir ? m_hop.gait.dx / m_hop.gait.airtime : 0, 0};
            m_phase = PetPhase::standing;
            clampOnScreen();
            locomotionStep(dt);
        }
        shiftDeadlines(m_lastStepNow ? step.now() - *m_lastStepNow : 0);
    }
    m_snapshot = makeSnapshot();
}

void PetEngine::locomotionStep(double dt)
{
    m_loco.step(locomotionFacts(), dt,
        LocomotionSettings{m_config.stopMinDuration, 0.05, std::min(m_config.turnMinDuration, 0.25),
            m_config.startExitFraction});
}

LocomotionFacts PetEngine::locomotionFacts() const
{
    const bool hopInAir = m_hop.gait.inStage(HopGait::Stage::air);
    LocomotionFacts facts;
    facts.held = m_phase == PetPhase::dragged;
    facts.airborne = isFallingPhase(m_phase) || hopInAir;
    facts.crouching = (m_jump.gather && m_jump.gather->start) || m_hop.gait.inStage(HopGait::Stage::crouch);
    facts.landing = (m_phase == PetPhase::standing && m_personality == PersonalityState::jumpLand)
        || m_hop.gait.inStage(HopGait::Stage::land);
    facts.turning = m_drive.turn.has_value();
    facts.speed = isOnGround(m_phase) && !hopInAir ? std::abs(m_velocity.x) : 0;
    facts.stopping = m_drive.restIn.has_value();
    facts.running = m_drive.gait == GaitKind::run;
    facts.targetSpeed = m_drive.target;
    facts.placed = m_perch.placedRemaining > 0;
    return facts;
}

PetSnapshot PetEngine::makeSnapshot() const
{
    PetSnapshot s;
    switch (m_phase) {
    case PetPhase::thrown:
        s.animation = AnimationName::thrown;
        break;
    case PetPhase::dragged:
        s.animation = AnimationName::dragged;
        break;
    case PetPhase::falling:
        s.animation = m_personality == PersonalityState::jumpTakeoff || m_personality == PersonalityState::jumpAir
            ? animation(m_personality)
            : AnimationName::falling;
        break;
    case PetPhase::standing:
    case PetPhase::walking:
        s.animation = m_personality == PersonalityState::hop && (!m_hop.gait.stage || m_hop.gait.inStage(HopGait::Stage::pause))
            ? AnimationName::idle
            : animation(m_personality);
        break;
    }
    if (m_hop.gait.inStage(HopGait::Stage::air))
        s.plannedJump = PlannedJump{m_hop.gait.airtime, m_hop.gait.elapsed};
    else if (m_phase == PetPhase::falling && m_jump.flight)
        s.plannedJump = PlannedJump{m_jump.flight->duration, m_jump.flight->elapsed};

    s.groundY = groundBelow();
    const bool onItsPerch = m_perch.is(m_surfaceId);
    if (onItsPerch && (!s.groundY || m_feet.y - *s.groundY > 0.5)) {
        s.surfaceKind = SurfaceKind::perch;
        s.realGroundY = s.groundY;
    }
    s.feet = m_feet;
    s.velocity = m_velocity;
    s.facing = m_facing;
    s.phase = m_phase;
    s.surfaceId = m_surfaceId;
    s.personality = m_personality;
    s.mood = m_mood;
    s.jump = m_jump.intent(m_now, m_feet);
    if (m_phase == PetPhase::dragged)
        s.grabOffset = m_pointer.grabOffset();
    s.landingImpact = m_personality == PersonalityState::jumpLand ? m_jump.landingImpact : 0;
    s.hopOffset = m_hop.gait.offset;
    s.dragTilt = m_phase == PetPhase::dragged ? m_pointer.swing().tilt : 0;
    s.timeToRest = m_drive.restIn;
    s.locomotion = m_loco.state;
    s.heading = m_drive.heading(m_facing);
    s.turnProgress = m_drive.turnProgress();
    s.targetSpeed = m_drive.target;
    if (m_walk.trip)
        s.distanceToGoal = std::abs(m_walk.trip->target - m_feet.x);
    s.coasting = m_walk.coast.has_value();
    s.discontinuity = m_pendingDiscontinuity;
    s.overlay = m_overlay.active;
    s.overlayProgress = m_overlay.progress();
    s.tapped = m_pointer.tapped();
    return s;
}

void PetEngine::stand(Vec2 at, std::optional<Facing> facing, const std::optional<std::vector<ScreenDesc>>& screens)
{
    if (screens)
        m_world.screens = *screens;
    m_jump.gather.reset();
    m_drive.turn.reset();
    m_jump.flight.reset();
    m_walk.drop();
    m_velocity = Vec2::zero();
    m_drive.stop();
    stopHopGait();
    m_followVelocity = 0;
    m_perch.placedRemaining = 0;
    m_pendingDiscontinuity = true;
    landOnPerch(at, false);
    if (facing)
        m_facing = *facing;
    const ScreenDesc* screen = onPerch() ? m_perch.screen(m_world.screens) : nullptr;
    if (screen) {
        // Never lower than the screen's usable bottom.
        const double lowest = std::min(screen->frame.y + 4, screen->visibleFrame.y);
        m_perch.lowest = lowest;
        if (m_feet.y < lowest) {
            m_feet.y = lowest;
            m_perch.surface->y = lowest;
        }
    }
    m_loco.reset(locomotionFacts());
    m_snapshot = makeSnapshot();
}

void PetEngine::place(Vec2 feet, Vec2 velocity, PetPhase phase, const std::optional<QString>& surfaceId)
{
    m_feet = feet;
    m_velocity = velocity;
    m_phase = phase;
    m_jump.gather.reset();
    m_drive.turn.reset();
    m_walk.drop();
    m_jump.flight.reset();
    stopHopGait();
    m_perch.placedRemaining = 0;
    m_pendingDiscontinuity = true;
    if (isPhysical(phase))
        m_surfaceId.reset();
    else if (surfaceId)
        m_surfaceId = surfaceId;
    m_loco.reset(locomotionFacts());
    m_snapshot = makeSnapshot();
}

void PetEngine::setFacing(Facing facing)
{
    m_facing = facing;
    m_snapshot = makeSnapshot();
}

Rect PetEngine::hitbox() const
{
    return {m_feet.x - m_config.catWidth / 2, m_feet.y, m_config.catWidth, m_config.catHeight};
}

Rect PetEngine::paddedHitbox() const
{
    return hitbox().inset(-m_config.hitboxPadding, -m_config.hitboxPadding);
}

void PetEngine::shiftDeadlines(double by)
{
    if (!(by > 0))
        return;
    m_holdUntil += by;
    m_perch.cooldownUntil += by;
    m_jump.shiftDeadlines(by);
}

void PetEngine::stopHopGait()
{
    if (m_hop.stop())
        m_velocity = Vec2::zero();
}

bool PetEngine::onPerch() const
{
    return m_perch.is(m_surfaceId) && isOnGround(m_phase);
}

} // namespace nemi
