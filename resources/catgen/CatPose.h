#pragma once

#include <array>

namespace nemi::catgen {

// One instant of the cat, everything a frame needs to paint it. Lengths are
// pixels of the pack's frames measured from the feet anchor on the floor,
// x forward (the cat faces right) and y up; angles are radians,
// counter-clockwise. Every field is a plain number so that poses blend field
// by field.
struct CatPose {
    // The spine: hip and chest centres, and how far the back bows up
    // (negative: sags) between them.
    double hipX = 0, hipY = 0;
    double chestX = 0, chestY = 0;
    double arch = 0;
    double breath = 0; // 0 ... 1, the chest swelling

    // The head: centre, tilt (nose up is positive) and turn from profile (0)
    // to facing the viewer (1).
    double headX = 0, headY = 0;
    double headTilt = 0;
    double headTurn = 0;
    double earNear = 0, earFar = 0; // rotation backward; negative leans forward
    double eyeOpen = 1;             // 0 closed
    double happy = 0;               // closed eyes drawn as smiling arcs
    double lookX = 0, lookY = 0;    // pupils, -1 ... 1
    double mouth = 0;               // 0 ... 1 open
    double tongue = 0;              // 0 ... 1 out

    // Paw centres; a paw on the floor has its centre at `pawRest` height.
    double frontNearX = 0, frontNearY = 0;
    double frontFarX = 0, frontFarY = 0;
    double hindNearX = 0, hindNearY = 0;
    double hindFarX = 0, hindFarY = 0;
    // Direction from a hind paw up its foot to the hock: about 100° standing,
    // 180° with the foot flat on the floor.
    double hindNearFoot = 0, hindFarFoot = 0;

    // The tail: direction leaving the hip, total bend along its length, and a
    // travelling wave of that amplitude at that phase (whole turns).
    double tailBase = 0, tailCurl = 0, tailWave = 0, tailPhase = 0;
    // How much of the tail, counted from its tip, wraps round the paws in
    // front of the body: 0 none, 1 all of it.
    double tailFront = 0;
    // Above 0.5 the near front leg is painted over the head (licking a paw).
    double pawOverHead = 0;
};

// The fields in declaration order, for blending.
inline constexpr std::array kPoseFields = {
    &CatPose::hipX, &CatPose::hipY, &CatPose::chestX, &CatPose::chestY, &CatPose::arch, &CatPose::breath,
    &CatPose::headX, &CatPose::headY, &CatPose::headTilt, &CatPose::headTurn, &CatPose::earNear, &CatPose::earFar,
    &CatPose::eyeOpen, &CatPose::happy, &CatPose::lookX, &CatPose::lookY, &CatPose::mouth, &CatPose::tongue,
    &CatPose::frontNearX, &CatPose::frontNearY, &CatPose::frontFarX, &CatPose::frontFarY, &CatPose::hindNearX,
    &CatPose::hindNearY, &CatPose::hindFarX, &CatPose::hindFarY, &CatPose::hindNearFoot, &CatPose::hindFarFoot,
    &CatPose::tailBase, &CatPose::tailCurl, &CatPose::tailWave, &CatPose::tailPhase, &CatPose::tailFront,
    &CatPose::pawOverHead,
};
static_assert(sizeof(CatPose) == kPoseFields.size() * sizeof(double), "every pose field must be listed for blending");

// a + (b - a) * t, field by field.
CatPose mix(const CatPose& a, const CatPose& b, double t);

} // namespace nemi::catgen
