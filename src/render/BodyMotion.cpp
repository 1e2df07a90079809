#include "render/BodyMotion.h"

#include "render/CatLayerStack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi {

namespace {

// Seconds of a flip turn, through zero width to the other side.
constexpr double turnSeconds = 0.14;
// Seconds and points of the bob that acknowledges the agent.
constexpr double bobSeconds = 0.1;
constexpr double bobHeight = 4;
constexpr double restScale = 0.0005;
constexpr double restLift = 0.01;

bool isAgentState(AnimationName animation)
{
    return animation == AnimationName::thinking || animation == AnimationName::working
        || animation == AnimationName::waitingApproval;
}

double bodyFiniteOr(double value, double otherwise)
{
    return std::isfinite(value) ? value : otherwise;
}

} // namespace

void BodyMotion::noteAgentState(AnimationName previous, AnimationName now)
{
    if (isAgentState(now) && !isAgentState(previous)) {
        m_bob = 0;
    }
}

bool BodyMotion::mayGoOn(std::optional<bool> wanted, bool shownMirrored)
{
    if (!wanted || (*wanted == shownMirrored && !m_turn)) {
        return true;
    }
    m_flipRequest = *wanted;
    return false;
}

bool BodyMotion::step(double dt, const std::optional<CatMotion>& motion, double dustSpread, std::optional<bool> wanted,
                      bool shownMirrored)
{
    const Vec2 velocity = motion ? motion->velocity : Vec2{};
    const double impact = motion ? bodyFiniteOr(motion->landingImpact, 0) : 0;
    const bool held = motion && motion->grabOffset;
    const bool crouching = motion && motion->hopStage == HopStage::crouch;

    if (m_dynamics.step(dt, impact, velocity.x, velocity.y, held, crouching)) {
        m_dust.burst(impact, dustSpread);
    }
    m_dust.step(dt);
    if (m_bob) {
        *m_bob += std::max(dt, 0.0);
        if (*m_bob >= bobSeconds) {
            m_bob.reset();
        }
    }
    m_swing.step(dt, held, velocity, motion ? bodyFiniteOr(motion->dragTilt, 0) : 0);
    if (held) {
        m_swingPivot = QPointF(motion->grabOffset->x, motion->grabOffset->y);
    }

    if (!m_turn && wanted && *wanted != shownMirrored) {
        m_turn = 0;
    }
    bool cameRound = false;
    double flip = 1;
    if (m_turn) {
        *m_turn += std::max(dt, 0.0);
        if (*m_turn >= turnSeconds - 1e-9) {
            m_turn.reset();
            cameRound = true;
        } else {
            flip = 1 - 2 * std::min(*m_turn / turnSeconds, 1.0);
        }
    }

    BodyPose pose;
    pose.scaleY = std::clamp(1 + m_dynamics.squash.value + m_dynamics.stretch.value, 0.8, 1.12);
    pose.scaleX = flip / std::sqrt(std::max(pose.scaleY, 0.01));
    pose.lean = -m_dynamics.lean.value * std::numbers::pi / 180;
    pose.lift = std::max(motion ? bodyFiniteOr(motion->hopOffset, 0) : 0, 0.0);
    if (m_bob) {
        pose.lift += bobHeight * std::sin(std::min(*m_bob / bobSeconds, 1.0) * std::numbers::pi);
    }
    pose.swing = std::clamp(m_swing.spring.value, -CarrySwing::widestSwing, CarrySwing::widestSwing);
    const bool atRest = std::abs(pose.scaleX - 1) < restScale && std::abs(pose.scaleY - 1) < restScale
        && std::abs(pose.lean) < restScale && std::abs(pose.lift) < restLift && std::abs(pose.swing) < restScale;
    if (atRest) {
        m_pose = BodyPose::rest();
        m_swingPivot.reset();
    } else {
        pose.pivotOffset = m_swingPivot;
        m_pose = pose;
    }
    return cameRound;
}

void BodyMotion::layOutDust(CatLayerStack& stack, QPointF anchor)
{
    const auto live = std::count_if(m_dust.puffs.begin(), m_dust.puffs.end(), [](const DustPool::Puff& p) { return p.alive; });
    if (live == 0 && !m_dustVisible) {
        return;
    }
    m_dustVisible = live > 0;
    const std::size_t count = std::min(stack.sprites.size(), m_dust.puffs.size());
    for (std::size_t i = 0; i < count; ++i) {
        const DustPool::Puff& puff = m_dust.puffs[i];
        CatLayer& sprite = *stack.sprites[i];
        sprite.hidden = !puff.alive;
        if (!puff.alive) {
            continue;
        }
        const double t = std::clamp(puff.age / DustPool::lifetime, 0.0, 1.0);
        sprite.position = QPointF(anchor.x() + puff.x, anchor.y() + puff.y);
        sprite.opacity = 0.6 * (1 - t) * (1 - t);
        const double scale = 0.6 + 1.2 * t;
        sprite.transform = QTransform::fromScale(scale, scale);
    }
}

} // namespace nemi
