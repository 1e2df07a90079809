#include "Gaits.h"

#include "CatArt.h"
#include "Poses.h"

#include <cmath>
#include <numbers>

namespace nemi::catgen {

namespace {

double fraction(double x)
{
    return x - std::floor(x);
}

double ease(double t)
{
    return t * t * (3 - 2 * t);
}

// One paw's place in the cycle: on the floor it moves back in a straight
// line; in the air it swings forward on an arch.
struct Step {
    double x;
    double y;
    double swing; // 0 on the floor, up to 1 at the top of a swing
};

Step step(const Gait& gait, double neutral, double touchdown, double phase)
{
    const double local = fraction(phase - touchdown);
    if (local < gait.duty) {
        return {neutral + gait.sweep / 2 - gait.sweep * local / gait.duty, Body::pawRest, 0};
    }
    // Leaving the floor the paw follows through backward, and it reaches
    // past where it lands before settling there.
    const double s = (local - gait.duty) / (1 - gait.duty);
    const double arch = std::sin(std::numbers::pi * s);
    const double x = neutral - gait.sweep / 2 + gait.sweep * ease(s) - gait.reach * std::sin(2 * std::numbers::pi * s);
    return {x, Body::pawRest + gait.lift * arch, arch};
}

CatPose walkBody(double phase)
{
    CatPose p = Poses::stand();
    const double bob = 1.2 * std::cos(4 * std::numbers::pi * phase);
    p.hipY -= bob;
    p.chestY -= bob;
    p.headX += 2;
    p.headY -= 3 + 0.8 * std::cos(4 * std::numbers::pi * phase - 0.6);
    p.headTilt = 0;
    p.tailBase = 2.35;
    p.tailCurl = -1.3;
    p.tailWave = 0.18;
    p.tailPhase = phase;
    return p;
}

CatPose runBody(double phase)
{
    CatPose p = Poses::stand();
    // The back gathers while the hind legs swing under the body and
    // stretches while they push off.
    const double gather = std::cos(2 * std::numbers::pi * (phase - 0.8));
    const double rise = std::sin(2 * std::numbers::pi * (phase - 0.05));
    p.hipX = -38 + 9 * gather;
    p.chestX = 34 - 5 * gather;
    p.hipY = 57 + 4 * rise;
    p.chestY = 57 - 4 * rise;
    p.arch = 5 + 11 * gather;
    p.headX = 72 - 3 * gather;
    p.headY = 86 - 3 * rise;
    p.headTilt = -0.08;
    p.earNear = 0.35;
    p.earFar = 0.35;
    p.tailBase = 2.9;
    p.tailCurl = -0.45;
    p.tailWave = 0.25;
    p.tailPhase = phase;
    return p;
}

} // namespace

double Gait::speed() const
{
    return sweep / (duty * frames / kFramesPerSecond);
}

CatPose Gait::at(double phase) const
{
    CatPose p = bounds ? runBody(phase) : walkBody(phase);
    const CatPose stand = Poses::stand();
    const Step nearHind = step(*this, stand.hindNearX, touchdown[0], phase);
    const Step nearFront = step(*this, stand.frontNearX, touchdown[1], phase);
    const Step farHind = step(*this, stand.hindFarX + 4, touchdown[2], phase);
    const Step farFront = step(*this, stand.frontFarX + 4, touchdown[3], phase);
    p.hindNearX = nearHind.x, p.hindNearY = nearHind.y;
    p.frontNearX = nearFront.x, p.frontNearY = nearFront.y;
    p.hindFarX = farHind.x, p.hindFarY = farHind.y;
    p.frontFarX = farFront.x, p.frontFarY = farFront.y;
    // A swinging hind foot trails behind its hock.
    p.hindNearFoot = stand.hindNearFoot + 0.7 * nearHind.swing;
    p.hindFarFoot = stand.hindFarFoot + 0.7 * farHind.swing;
    return p;
}

const Gait& Gait::walk()
{
    // A lateral walk: near hind, near front, far hind, far front.
    static const Gait gait{24, 0.625, 60, 10, 3, {0, 0.25, 0.5, 0.75}, false};
    return gait;
}

const Gait& Gait::run()
{
    // A gallop: the hind pair lands, then the front pair, one paw always
    // down so the cat keeps to the floor it runs on.
    static const Gait gait{12, 0.42, 96, 18, 16, {0, 0.46, 0.08, 0.58}, true};
    return gait;
}

} // namespace nemi::catgen
