#pragma once

#include "core/body/BodyDynamics.h"
#include "core/body/CarrySwing.h"
#include "core/body/DustPool.h"
#include "core/geometry/AnimationName.h"
#include "overlay/CatMotion.h"
#include "render/BodyPose.h"

#include <QPointF>

#include <optional>

namespace nemi {

class CatLayerStack;

// The body's own motion over the clips: springs that squash, stretch and
// lean it, the swing of a held cat, the dust a hard landing raises, the bob
// that acknowledges the agent and the flip turn to the other side. It lives
// as long as the renderer; clip changes never reset it. Main thread only.
class BodyMotion {
public:
    // Bobs once when the agent turns to the cat.
    void noteAgentState(AnimationName previous, AnimationName now);

    // Whether a clip that wants `wanted` side may go on at once; when it may
    // not, the other side is asked for through a flip turn.
    bool mayGoOn(std::optional<bool> wanted, bool shownMirrored);
    // The side a clip asked for through mayGoOn, until the next clip starts
    // or the plan changes.
    const std::optional<bool>& flipRequest() const { return m_flipRequest; }
    void dropFlipRequest() { m_flipRequest.reset(); }

    // Steps the springs, the swing, the dust, the bob and the turn by dt
    // seconds. `wanted` is the side the picture should face; a turn starts
    // when it is not the side shown. True when a turn came round this step:
    // the caller shows the other side from now on.
    bool step(double dt, const std::optional<CatMotion>& motion, double dustSpread, std::optional<bool> wanted,
              bool shownMirrored);
    // Ends a turn at once without coming round (a cut shows the side it wants).
    void stopTurning() { m_turn.reset(); }

    // Places the dust sprites about the anchor, the feet in the view.
    void layOutDust(CatLayerStack& stack, QPointF anchor);

    const BodyPose& pose() const { return m_pose; }
    bool turning() const { return m_turn.has_value(); }

private:
    BodyDynamics m_dynamics;
    CarrySwing m_swing;
    DustPool m_dust{8};
    bool m_dustVisible = false;
    // Seconds into the acknowledging bob and the flip turn, while they run.
    std::optional<double> m_bob;
    std::optional<double> m_turn;
    BodyPose m_pose;
    // The last grab offset, kept after the cat is let go until the pose comes to rest.
    std::optional<QPointF> m_swingPivot;
    std::optional<bool> m_flipRequest;
};

} // namespace nemi
