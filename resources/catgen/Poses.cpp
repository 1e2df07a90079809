#include "Poses.h"

#include "CatArt.h"

namespace nemi::catgen::Poses {

namespace {

// Feet standing on their toes, and lying flat on the floor.
constexpr double upright = 1.75;
constexpr double flat = 3.14159265358979;
// A tail down behind the cat and round its paws. Kept beyond a half turn so
// that it swings round behind the body, never through it, toward a raised tail.
constexpr double tailDown = 2 * flat - 2.0;

} // namespace

CatPose stand()
{
    CatPose p;
    p.hipX = -36, p.hipY = 63;
    p.chestX = 29, p.chestY = 65;
    p.arch = 4;
    p.headX = 62, p.headY = 101;
    p.headTilt = 0.04;
    p.frontNearX = 36, p.frontNearY = Body::pawRest;
    p.frontFarX = 25, p.frontFarY = Body::pawRest;
    p.hindNearX = -32, p.hindNearY = Body::pawRest;
    p.hindFarX = -43, p.hindFarY = Body::pawRest;
    p.hindNearFoot = upright, p.hindFarFoot = upright;
    p.tailBase = 2.3, p.tailCurl = -1.5;
    return p;
}

CatPose sit()
{
    CatPose p;
    p.hipX = -22, p.hipY = 30;
    p.chestX = 12, p.chestY = 66;
    p.arch = 7;
    p.headX = 26, p.headY = 104;
    p.headTilt = 0.02;
    p.frontNearX = 28, p.frontNearY = Body::pawRest;
    p.frontFarX = 20, p.frontFarY = Body::pawRest;
    p.hindNearX = 10, p.hindNearY = Body::pawRest;
    p.hindFarX = 2, p.hindFarY = Body::pawRest;
    p.hindNearFoot = flat, p.hindFarFoot = flat;
    p.tailBase = tailDown, p.tailCurl = 2.6;
    p.tailFront = 0.7;
    return p;
}

CatPose loaf()
{
    CatPose p;
    p.hipX = -28, p.hipY = 27;
    p.chestX = 20, p.chestY = 30;
    p.arch = 9;
    p.headX = 48, p.headY = 57;
    p.eyeOpen = 0.85;
    p.frontNearX = 34, p.frontNearY = Body::pawRest;
    p.frontFarX = 27, p.frontFarY = Body::pawRest;
    p.hindNearX = -6, p.hindNearY = Body::pawRest;
    p.hindFarX = -13, p.hindFarY = Body::pawRest;
    p.hindNearFoot = flat, p.hindFarFoot = flat;
    p.tailBase = tailDown, p.tailCurl = 2.6;
    p.tailFront = 0.7;
    return p;
}

CatPose sphinx()
{
    CatPose p = loaf();
    p.chestX = 20, p.chestY = 33;
    p.headX = 42, p.headY = 74;
    p.eyeOpen = 1;
    p.frontNearX = 64, p.frontFarX = 55;
    return p;
}

CatPose curled()
{
    CatPose p;
    p.hipX = -18, p.hipY = 29;
    p.chestX = 12, p.chestY = 29;
    p.arch = 13;
    p.headX = 30, p.headY = 28;
    p.headTilt = -0.12;
    p.headTurn = 0.85;
    p.earNear = 0.08, p.earFar = 0.12;
    p.eyeOpen = 0;
    p.frontNearX = 24, p.frontNearY = Body::pawRest;
    p.frontFarX = 18, p.frontFarY = Body::pawRest;
    p.hindNearX = 0, p.hindNearY = Body::pawRest;
    p.hindFarX = -6, p.hindFarY = Body::pawRest;
    p.hindNearFoot = flat, p.hindFarFoot = flat;
    p.tailBase = tailDown + 0.3, p.tailCurl = 2.0;
    p.tailFront = 0.7;
    return p;
}

CatPose stretch()
{
    CatPose p;
    p.hipX = -32, p.hipY = 74;
    p.chestX = 28, p.chestY = 36;
    p.arch = -7;
    p.headX = 62, p.headY = 54;
    p.headTilt = 0.25;
    p.frontNearX = 84, p.frontNearY = Body::pawRest;
    p.frontFarX = 76, p.frontFarY = Body::pawRest;
    p.hindNearX = -30, p.hindNearY = Body::pawRest;
    p.hindFarX = -40, p.hindFarY = Body::pawRest;
    p.hindNearFoot = upright, p.hindFarFoot = upright;
    p.tailBase = 2.1, p.tailCurl = -1.2;
    return p;
}

} // namespace nemi::catgen::Poses
