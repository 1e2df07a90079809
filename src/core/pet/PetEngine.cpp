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

} // namespace

PetEngine::PetEngine(const PetConfig& config, Vec2 start, const std::vector<ScreenDesc>& screens, std::uint64_t seed)
    : m_config(config)
    , m_rng(seed)
    , m_overlay(Scheduler().overlay, SeededGenerator(seed ^ overlaySeedMix))
    , m_feet(start)
    , m_screens(screens)
{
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
    // Sorted into storage kept from step to step: a step at rest allocates nothing.
    m_windows.clear();
    m_surfaces.clear();
    for (const Surface& surface : surfaces)
        (surface.windowId ? m_windows : m_surfaces).push_back(surface);

    m_screens = screens;
    m_now = input.now;
    refreshPerch();
    if (m_perch)
        m_surfaces.push_back(*m_perch);

    m_canHop = input.capabilities.canHop && !input.capabilities.canWalk;
    m_turnsInPlace = input.capabilities.turnsInPlace;
    m_seated = input.seated;
    m_readiness = input.gaitReadiness;
    m_restIn.reset();
    m_driveTarget = 0;
    m_pendingHeading.reset();
    const double halfWidth = m_config.catWidth * 0.5;
    if (m_areaScreens != m_screens || m_area.halfWidth() != halfWidth) {
        m_areaScreens = m_screens;
        m_area = WalkArea(m_screens, halfWidth);
    }

    m_scheduler.hopShare = m_canHop ? m_config.hop.share : 0;
    m_scheduler.roams = m_config.roams;
    if (input.capabilities == MotionCapabilities::none())
        m_scheduler.capabilities.reset();
    else
        m_scheduler.capabilities = input.capabilities;

    // A step that is not a positive finite number simulates no time at all.
    double d = 0;
    if (dt > 0 && std::isfinite(dt))
        d = dt <= m_config.maxStep ? dt : m_config.maxStep;
    if (!(d >= 0) || !std::isfinite(d))
        d = 0;
    m_stepDt = d;

    const bool pressedNow = input.pointerEvents.empty() ? input.pointerDown
                                                        : input.pointerEvents.back().kind != PointerEvent::Kind::up;
    stepBody(d, input, pressedNow, m_windows);
    m_wasPointerDown = pressedNow;

    m_lastStepNow = input.now;
    m_pendingDiscontinuity = false;
    return m_snapshot;
}

void PetEngine::stepBody(double dt, const EngineInput& input, bool pressedNow, const std::vector<Surface>& windows)
{
    const bool interacted = handleInteraction(input, windows);
    if (isPhysical(m_phase))
        m_coast.reset();
    if (m_perch) {
        const bool listed = std::any_of(m_surfaces.begin(), m_surfaces.end(),
            [&](const Surface& s) { return s.id == m_perch->id; });
        if (!listed)
            m_surfaces.push_back(*m_perch);
    }

    if (input.paused && m_phase != PetPhase::dragged) {
        pausedStep(dt, input);
        return;
    }

    m_placedRemaining = std::max(m_placedRemaining - dt, 0.0);
    m_mood.tick(dt, isLocomotion(m_personality) && m_phase == PetPhase::walking,
        m_personality == PersonalityState::sleep, interacted);
    m_mood.fullness = 1;
    m_overlay.timing = m_scheduler.overlay;
    m_overlay.advance(dt, isOnGround(m_phase) && m_personality != PersonalityState::sleep);

    switch (m_phase) {
    case PetPhase::standing:
    case PetPhase::walking:
        clampOnScreen();
        commonBlock(dt, input);
        break;
    case PetPhase::falling:
    case PetPhase::thrown:
        commonBlock(dt, input);
        break;
    case PetPhase::dragged:
        stopHopGait();
        clampOnScreen();
        stepSwing(dt);
        break;
    }

    // The cat keeps facing the way it was grabbed until the button is up.
    if (m_heldFacing) {
        m_facing = *m_heldFacing;
        if (!pressedNow)
            m_heldFacing.reset();
    }
    locomotionStep(dt);
    m_snapshot = makeSnapshot();
}

void PetEngine::commonBlock(double dt, const EngineInput& input)
{
    tickTurn(dt);
    dropSurfaceGone(m_surfaces);
    if (m_jumpUntil && *m_jumpUntil <= input.now)
        m_jumpUntil.reset();
    if (isFallingPhase(m_phase)) {
        fallingBlock(dt);
        if (m_phase == PetPhase::falling
            && (m_personality == PersonalityState::jumpTakeoff || m_personality == PersonalityState::jumpAir))
            m_personality = PersonalityState::jumpAir;
    } else if (!input.holdsStill) {
        if (!m_gather)
            tickPersonality(dt, m_surfaces, input);
        else
            tickGather(dt, m_surfaces, input.now);
    } else {
        holdStill(dt, m_surfaces, input);
    }
    clampOnScreen();
}

void PetEngine::fallingBlock(double dt)
{
    m_gather.reset();
    dropWalkPlan();
    stopHopGait();
    integrateFall(dt, m_surfaces, m_now);
}

void PetEngine::pausedStep(double dt, const EngineInput& input)
{
    if (isOnGround(m_phase)) {
        clampOnScreen();
        dropSurfaceGone(m_surfaces);
        if (isOnGround(m_phase))
            stayOnSurface(m_surfaces);
    }
    if (isFallingPhase(m_phase)) {
        fallingBlock(dt);
        clampOnScreen();
        locomotionStep(dt);
    } else {
        // A hop in the air finishes; everything else stands still and every
        // deadline moves later by the paused time.
        if (m_hop.inStage(HopGait::Stage::air)) {
            m_hop.advance(dt);
            m_feet.x = m_hop.x;
            const bool stillAir = m_hop.inStage(HopGait::Stage::air) && m_hop.airtime > 0;
            m_velocity = {stillAir ? m_hop.dx / m_hop.airtime : 0, 0};
            m_phase = PetPhase::standing;
            clampOnScreen();
            locomotionStep(dt);
        }
        shiftDeadlines(m_lastStepNow ? input.now - *m_lastStepNow : 0);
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
    const bool hopInAir = m_hop.inStage(HopGait::Stage::air);
    LocomotionFacts facts;
    facts.held = m_phase == PetPhase::dragged;
    facts.airborne = isFallingPhase(m_phase) || hopInAir;
    facts.crouching = (m_gather && m_gather->start) || m_hop.inStage(HopGait::Stage::crouch);
    facts.landing = (m_phase == PetPhase::standing && m_personality == PersonalityState::jumpLand)
        || m_hop.inStage(HopGait::Stage::land);
    facts.turning = m_turn.has_value();
    facts.speed = isOnGround(m_phase) && !hopInAir ? std::abs(m_velocity.x) : 0;
    facts.stopping = m_restIn.has_value();
    facts.running = m_driveGait == GaitKind::run;
    facts.targetSpeed = m_driveTarget;
    facts.placed = m_placedRemaining > 0;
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
        s.animation = m_personality == PersonalityState::hop && (!m_hop.stage || m_hop.inStage(HopGait::Stage::pause))
            ? AnimationName::idle
            : animation(m_personality);
        break;
    }
    if (m_hop.inStage(HopGait::Stage::air))
        s.plannedJump = PlannedJump{m_hop.airtime, m_hop.elapsed};
    else if (m_phase == PetPhase::falling && m_flight)
        s.plannedJump = PlannedJump{m_flight->duration, m_flight->elapsed};

    s.groundY = groundBelow();
    const bool onItsPerch = m_perch && m_surfaceId == m_perch->id;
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
    s.jump = jumpIntent();
    if (m_phase == PetPhase::dragged)
        s.grabOffset = m_grabOffset;
    s.landingImpact = m_personality == PersonalityState::jumpLand ? m_landingImpact : 0;
    s.hopOffset = m_hop.offset;
    s.dragTilt = m_phase == PetPhase::dragged ? m_swing.tilt : 0;
    s.timeToRest = m_restIn;
    s.locomotion = m_loco.state;
    if (m_turn) {
        s.heading = m_turn->target;
        s.turnProgress = std::min(m_turn->elapsed / std::max(m_turn->duration, 1e-9), 1.0);
    } else {
        s.heading = m_pendingHeading.value_or(m_facing);
        s.turnProgress = 0;
    }
    s.targetSpeed = m_driveTarget;
    if (m_trip)
        s.distanceToGoal = std::abs(m_trip->target - m_feet.x);
    s.coasting = m_coast.has_value();
    s.discontinuity = m_pendingDiscontinuity;
    s.overlay = m_overlay.active;
    s.overlayProgress = m_overlay.progress();
    return s;
}

void PetEngine::stand(Vec2 at, std::optional<Facing> facing, const std::optional<std::vector<ScreenDesc>>& screens)
{
    if (screens)
        m_screens = *screens;
    m_gather.reset();
    m_turn.reset();
    m_flight.reset();
    dropWalkPlan();
    m_velocity = Vec2::zero();
    resetDrive();
    stopHopGait();
    m_followVelocity = 0;
    m_placedRemaining = 0;
    m_pendingDiscontinuity = true;
    landOnPerch(at, m_now, false);
    if (facing)
        m_facing = *facing;
    const ScreenDesc* screen = onPerch() ? perchScreen() : nullptr;
    if (screen) {
        // Never lower than the screen's usable bottom.
        const double lowest = std::min(screen->frame.y + 4, screen->visibleFrame.y);
        m_perchLowest = lowest;
        if (m_feet.y < lowest) {
            m_feet.y = lowest;
            m_perch->y = lowest;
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
    m_gather.reset();
    m_turn.reset();
    dropWalkPlan();
    m_flight.reset();
    stopHopGait();
    m_placedRemaining = 0;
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
    m_perchCooldownUntil += by;
    if (m_jumpUntil)
        *m_jumpUntil += by;
    if (m_gather && m_gather->start)
        *m_gather->start += by;
}

void PetEngine::stopHopGait()
{
    if (m_hop.inStage(HopGait::Stage::air))
        m_velocity = Vec2::zero();
    m_hop.stage.reset();
    m_hop.elapsed = 0;
    m_hop.offset = 0;
    m_hopEntryPending = false;
}

bool PetEngine::onPerch() const
{
    return m_perch && m_surfaceId == m_perch->id && isOnGround(m_phase);
}

} // namespace nemi
