#include "CatClips.h"

#include "CatArt.h"
#include "Gaits.h"
#include "PoseCurve.h"
#include "Poses.h"

#include "core/frames/FrameMeasures.h"
#include "core/pet/CatSize.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi::catgen {

namespace {

constexpr double ground = Body::pawRest;

using Frames = std::function<CatPose(int)>;

struct PawFields {
    double CatPose::*x;
    double CatPose::*y;
    double CatPose::*foot; // null for a front paw
};

constexpr PawFields kPaws[] = {
    {&CatPose::frontNearX, &CatPose::frontNearY, nullptr},
    {&CatPose::frontFarX, &CatPose::frontFarY, nullptr},
    {&CatPose::hindNearX, &CatPose::hindNearY, &CatPose::hindNearFoot},
    {&CatPose::hindFarX, &CatPose::hindFarY, &CatPose::hindFarFoot},
};

bool onFloor(const CatPose& pose, const PawFields& paw)
{
    return std::abs(pose.*paw.y - ground) < 0.5;
}

// A paw that stays on the floor from one key to the next but changes place
// is lifted and set down again: it steps instead of sliding.
void stepMovingPaws(CatPose& pose, const std::vector<PoseKey>& keys, double frame)
{
    auto next = std::upper_bound(keys.begin(), keys.end(), frame, [](double f, const PoseKey& key) { return f < key.frame; });
    if (next == keys.begin() || next == keys.end()) {
        return;
    }
    const PoseKey& a = *(next - 1);
    const PoseKey& b = *next;
    for (const PawFields& paw : kPaws) {
        const double from = a.pose.*paw.x, to = b.pose.*paw.x;
        if (!onFloor(a.pose, paw) || !onFloor(b.pose, paw) || std::abs(to - from) <= 4) {
            continue;
        }
        const double u = std::clamp((pose.*paw.x - from) / (to - from), 0.0, 1.0);
        const double lift = std::sin(std::numbers::pi * u);
        pose.*paw.y += std::min(9.0, 0.3 * std::abs(to - from)) * lift;
        if (paw.foot) {
            // The heel comes up and back, whether the foot stood or lay flat.
            pose.*paw.foot += (2.2 - pose.*paw.foot) * 0.5 * lift;
        }
    }
}

// Frames along keyed poses; with `stepping`, paws that move along the floor step.
Frames keyed(std::vector<PoseKey> keys, bool stepping = true)
{
    const PoseCurve curve = PoseCurve::through(keys);
    return [curve, keys, stepping](int f) {
        CatPose pose = curve.at(f);
        if (stepping) {
            stepMovingPaws(pose, keys, f);
        }
        return pose;
    };
}

// A resting loop is drawn on threes: each of its pictures holds for three
// frames (an eighth of a second), and its still stretches are truly still, so
// a cat at rest, drawn again only when its picture changes, is drawn a few
// times a second at most. Its keys lie on whole steps, so that every keyed
// pose is a picture of its own and a held key shows one picture throughout.
constexpr int restStep = 3;

// The frame whose picture a resting loop shows at `frame`: the nearest step,
// so the loop's last frame already shows its first picture.
double onSteps(int frame)
{
    return std::round(double(frame) / restStep) * restStep;
}

// The life in a resting loop: a breath, then a still pause as long as the
// breath. The chest swells and settles in four held pictures, the tail tip
// lifting a little with it; between breaths nothing moves. The loop's first
// frame, its last and the middle of a breath's period are at rest, so it
// meets the transitions into its pose at each of its rest windows.
CatPose alive(CatPose pose, double held, double breathFrames)
{
    const double hold = breathFrames / 8;
    static constexpr double swell[] = {0, 0.5, 1, 0.5};
    const auto picture = static_cast<std::size_t>(std::fmod(held, breathFrames) / hold);
    const double breath = picture < std::size(swell) ? swell[picture] : 0;
    pose.breath += breath;
    pose.tailCurl += 0.08 * breath;
    pose.tailWave += 0.12 * breath;
    return pose;
}

// A loop in a pose keyed as poses over its first frames (the rest of the loop
// holds the last key, then wraps to the first). A loop whose motion carries
// its life (a look round, a lick, a yawn, an answer) is still between its
// motions; the loops that rest breathe.
Frames looped(std::vector<PoseKey> keys, int frames)
{
    const PoseCurve curve = PoseCurve::looping(std::move(keys), frames);
    return [curve](int f) { return curve.at(onSteps(f)); };
}

// A resting loop, breathing once every `breathFrames`.
Frames breathing(std::vector<PoseKey> keys, int frames, double breathFrames = 48)
{
    const PoseCurve curve = PoseCurve::looping(std::move(keys), frames);
    return [curve, breathFrames](int f) {
        const double held = onSteps(f);
        return alive(curve.at(held), held, breathFrames);
    };
}

Frames still(const CatPose& pose, int frames, double breathFrames = 48)
{
    return breathing({{0, pose}}, frames, breathFrames);
}

ClipOverride restAt(std::vector<std::vector<std::int64_t>> windows)
{
    ClipOverride entry;
    entry.rest = std::move(windows);
    return entry;
}

// A loop hands off where its breathing is back at rest.
ClipOverride idleEntry(int frames, std::optional<double> weight, bool midway = true)
{
    ClipOverride entry = midway && frames % 48 == 0
        ? restAt({{0, 1}, {frames / 2 - 1, frames / 2 + 1}, {frames - 1, frames - 1}})
        : restAt({{0, 1}, {frames - 1, frames - 1}});
    if (weight) {
        entry.role = QStringLiteral("idle");
        entry.weight = weight;
    }
    return entry;
}

ClipSpec loopClip(const char* name, int frames, Frames pose, ClipOverride entry)
{
    return {QString::fromLatin1(name), frames, std::move(pose), false, std::move(entry)};
}

// A transition (or an act) plays to its last frame, which is its
// destination's first.
ClipSpec transition(const char* name, std::vector<PoseKey> keys, bool stepping = true)
{
    const int frames = static_cast<int>(keys.back().frame) + 1;
    return {QString::fromLatin1(name), frames, keyed(std::move(keys), stepping), false, restAt({{frames - 1, frames - 1}})};
}

ClipSpec reversed(const char* name, const ClipSpec& of)
{
    ClipSpec spec{QString::fromLatin1(name), 0, {}, false, restAt({{of.frames - 1, of.frames - 1}})};
    spec.entry.reverse = of.name;
    return spec;
}

// Poses met on the way.

CatPose facingViewer(CatPose p, double turn)
{
    p.headTurn = turn;
    return p;
}

CatPose blinking(CatPose p)
{
    p.eyeOpen = 0;
    p.happy = 0;
    return p;
}

CatPose smiling(CatPose p)
{
    p.eyeOpen = 0;
    p.happy = 1;
    return p;
}

CatPose nearPaw(CatPose p, double x, double y)
{
    p.frontNearX = x;
    p.frontNearY = y;
    return p;
}

CatPose headAt(CatPose p, double x, double y, double tilt)
{
    p.headX = x;
    p.headY = y;
    p.headTilt = tilt;
    return p;
}

// The cat rising from a sit: the rear lifts off the floor.
CatPose risingFromSit()
{
    CatPose p = mix(Poses::sit(), Poses::stand(), 0.45);
    p.hipX = -26, p.hipY = 50;
    p.hindNearX = -12, p.hindFarX = -20;
    p.hindNearY = ground, p.hindFarY = ground;
    p.headY = 104;
    p.tailFront = 0.2;
    return p;
}

CatPose curlingUp()
{
    CatPose p = mix(Poses::loaf(), Poses::curled(), 0.5);
    p.headTurn = 0.4;
    p.eyeOpen = 0.3;
    return p;
}

CatPose crouch()
{
    CatPose p = Poses::stand();
    p.hipX = -34, p.hipY = 44;
    p.chestX = 28, p.chestY = 42;
    p.arch = 9;
    p.headX = 62, p.headY = 76;
    p.headTilt = 0.18;
    p.earNear = 0.2, p.earFar = 0.2;
    p.tailBase = 2.9, p.tailCurl = -0.5;
    return p;
}

// The moment the hind legs push off: stretched up and forward.
CatPose launch()
{
    CatPose p = Poses::stand();
    p.hipX = -32, p.hipY = 64;
    p.chestX = 34, p.chestY = 86;
    p.arch = -2;
    p.headX = 72, p.headY = 116;
    p.headTilt = 0.3;
    p.earNear = 0.3, p.earFar = 0.3;
    p.frontNearX = 56, p.frontNearY = 52;
    p.frontFarX = 48, p.frontFarY = 50;
    p.hindNearX = -40, p.hindFarX = -48;
    p.hindNearFoot = 2.0, p.hindFarFoot = 2.0;
    p.tailBase = 2.9, p.tailCurl = -0.3;
    return p;
}

CatPose soaring()
{
    CatPose p = Poses::stand();
    p.hipX = -36, p.hipY = 62;
    p.chestX = 34, p.chestY = 66;
    p.arch = 6;
    p.headX = 68, p.headY = 98;
    p.headTilt = 0.05;
    p.earNear = 0.35, p.earFar = 0.35;
    p.frontNearX = 48, p.frontNearY = 36;
    p.frontFarX = 42, p.frontFarY = 34;
    p.hindNearX = -22, p.hindNearY = 32;
    p.hindFarX = -28, p.hindFarY = 30;
    p.hindNearFoot = 2.6, p.hindFarFoot = 2.6;
    p.tailBase = 2.8, p.tailCurl = -0.2;
    return p;
}

// Coming down: front paws reach for the floor, hind legs trail.
CatPose descending()
{
    CatPose p = Poses::stand();
    p.hipX = -34, p.hipY = 70;
    p.chestX = 30, p.chestY = 58;
    p.arch = 2;
    p.headX = 64, p.headY = 86;
    p.headTilt = -0.12;
    p.earNear = 0.25, p.earFar = 0.25;
    p.frontNearX = 50, p.frontNearY = 12;
    p.frontFarX = 42, p.frontFarY = 14;
    p.hindNearX = -46, p.hindNearY = 30;
    p.hindFarX = -52, p.hindFarY = 28;
    p.hindNearFoot = 2.3, p.hindFarFoot = 2.3;
    p.tailBase = 2.4, p.tailCurl = -0.6;
    return p;
}

CatPose touchdown()
{
    CatPose p = descending();
    p.chestY = 40, p.hipY = 54;
    p.arch = 6;
    p.headX = 60, p.headY = 74;
    p.headTilt = 0.05;
    p.frontNearX = 46, p.frontNearY = ground;
    p.frontFarX = 38, p.frontFarY = ground;
    p.hindNearX = -34, p.hindNearY = 12;
    p.hindFarX = -42, p.hindFarY = 12;
    return p;
}

CatPose landed()
{
    CatPose p = crouch();
    p.frontNearX = 42, p.frontFarX = 34;
    p.hindNearX = -28, p.hindFarX = -38;
    p.headTilt = 0.05;
    return p;
}

// Paw strikes from standing: drawn back, then out.
CatPose windUp(double height)
{
    CatPose p = Poses::stand();
    p.hipX = -40, p.hipY = 60;
    p.chestX = 24, p.chestY = 64;
    p.headX = 60, p.headY = 98;
    p.headTilt = height > 30 ? 0.05 : -0.1;
    p.earNear = 0.15, p.earFar = 0.1;
    p.lookY = height > 30 ? 0.2 : -0.4;
    p.frontNearX = 44, p.frontNearY = height + 6;
    p.tailBase = 2.5, p.tailCurl = -1.1;
    return p;
}

CatPose strike(double x, double y)
{
    CatPose p = Poses::stand();
    p.hipX = -34, p.hipY = 62;
    p.chestX = 36, p.chestY = 62;
    p.headX = 70, p.headY = y > 30 ? 98 : 90;
    p.headTilt = y > 30 ? 0.0 : -0.2;
    p.lookY = y > 30 ? 0 : -0.6;
    p.earNear = -0.1, p.earFar = -0.1;
    p.frontNearX = x, p.frontNearY = y;
    p.frontFarX = 30;
    p.tailBase = 2.5, p.tailCurl = -1.1;
    return p;
}

// Yawning: head up, eyes shut, mouth wide.
CatPose yawning(CatPose p)
{
    p.headTilt += 0.3;
    p.headY += 2;
    p.eyeOpen = 0;
    p.happy = 0;
    p.mouth = 1;
    p.earNear += 0.25, p.earFar += 0.25;
    return p;
}

// The eyes shut at once and open through half open, a picture each.
std::vector<PoseKey> blink(const CatPose& base, double at)
{
    return {{0, base}, {at, base}, {at + 3, blinking(base)}, {at + 9, base}};
}

std::vector<ClipSpec> loops()
{
    const CatPose sit = Poses::sit();
    const CatPose loaf = Poses::loaf();
    const CatPose sphinx = Poses::sphinx();
    std::vector<ClipSpec> clips;

    clips.push_back(loopClip("idle-sit", 48, still(sit, 48), idleEntry(48, 4)));
    clips.push_back(loopClip("idle-sit-blink", 48, breathing(blink(sit, 27), 48), idleEntry(48, 2, false)));

    {
        // Looking round: the head turns to the viewer, the eyes dart to one
        // side and up, and the head turns back.
        const CatPose at = facingViewer(sit, 0.9);
        CatPose left = at, up = at;
        left.lookX = -0.9, left.headTilt = 0.06;
        up.lookX = 0.7, up.lookY = 0.7, up.headTilt = 0.14, up.earNear = -0.1;
        clips.push_back(loopClip("idle-sit-look", 96,
                                 looped({{0, sit}, {9, at}, {21, at}, {24, left}, {42, left}, {48, up}, {66, up}, {69, at}, {75, at}, {87, sit}}, 96),
                                 idleEntry(96, 1, false)));
    }
    {
        // Grooming: a paw up to the mouth, licked a few times, each lick a
        // quick dip of the head with the tongue out.
        CatPose raised = nearPaw(sit, 44, 78);
        raised.pawOverHead = 1;
        raised = headAt(raised, 28, 102, -0.22);
        raised.headTurn = 0.15;
        raised.eyeOpen = 0;
        std::vector<PoseKey> keys{{0, sit}, {12, raised}};
        for (int i = 0; i < 5; ++i) {
            CatPose lick = raised;
            lick.tongue = 1;
            lick.headY -= 3;
            lick.headTilt -= 0.12;
            keys.push_back({18.0 + 12 * i, raised});
            keys.push_back({21.0 + 12 * i, lick});
            keys.push_back({24.0 + 12 * i, lick});
            keys.push_back({27.0 + 12 * i, raised});
        }
        keys.push_back({87, sit});
        clips.push_back(loopClip("idle-sit-lick", 96, looped(keys, 96), idleEntry(96, 1, false)));
    }
    clips.push_back(loopClip("idle-sit-yawn", 48, looped({{0, sit}, {9, yawning(sit)}, {27, yawning(sit)}, {39, sit}}, 48),
                             idleEntry(48, 0.5, false)));

    // Answers to the agent: yes, no, pushes aside, and contentment.
    {
        const CatPose at = facingViewer(sit, 0.35);
        CatPose down = at, up = at;
        down.headTilt = -0.26, down.headY -= 2;
        up.headTilt = 0.08;
        clips.push_back(loopClip("idle-sit-yes", 48,
                                 looped({{0, sit}, {6, at}, {12, down}, {18, up}, {24, down}, {30, up}, {36, at}, {42, sit}}, 48),
                                 idleEntry(48, std::nullopt, false)));
    }
    {
        CatPose left = facingViewer(sit, 0.7), right = facingViewer(sit, 0.05);
        left.earNear = right.earNear = 0.25;
        left.earFar = right.earFar = 0.25;
        clips.push_back(loopClip("idle-sit-no", 48,
                                 looped({{0, sit}, {6, left}, {12, right}, {18, left}, {24, right}, {30, left}, {39, sit}}, 48),
                                 idleEntry(48, std::nullopt, false)));
    }
    {
        CatPose reach = nearPaw(sit, 46, 34);
        reach.headTilt = -0.12, reach.lookY = -0.3;
        CatPose push = nearPaw(reach, 78, 30);
        push.chestX += 5, push.headX += 5;
        const Frames pushing = looped({{0, sit}, {9, reach}, {18, push}, {24, push}, {33, reach}, {39, sit}}, 48);
        ClipSpec right = loopClip("idle-sit-push-right", 48, pushing, idleEntry(48, std::nullopt, false));
        ClipSpec left = loopClip("idle-sit-push-left", 48, pushing, idleEntry(48, std::nullopt, false));
        left.mirrored = true;
        clips.push_back(left);
        clips.push_back(right);
    }
    {
        CatPose content = smiling(facingViewer(sit, 0.6));
        content.headTilt = 0.12;
        CatPose sway = content;
        sway.headTilt = 0.03;
        clips.push_back(loopClip("idle-sit-content", 48,
                                 looped({{0, sit}, {9, content}, {18, sway}, {27, content}, {39, sit}}, 48),
                                 idleEntry(48, std::nullopt, false)));
    }

    clips.push_back(loopClip("idle-stand", 48, still(Poses::stand(), 48), idleEntry(48, 1)));

    clips.push_back(loopClip("idle-loaf", 48, breathing(blink(loaf, 30), 48), idleEntry(48, 1, false)));
    {
        CatPose content = smiling(facingViewer(loaf, 0.5));
        content.headTilt = 0.1;
        clips.push_back(loopClip("idle-loaf-content", 48, looped({{0, loaf}, {9, content}, {39, content}, {45, loaf}}, 48),
                                 idleEntry(48, std::nullopt, false)));
    }

    clips.push_back(loopClip("idle-sphinx", 48, still(sphinx, 48), idleEntry(48, 2)));
    clips.push_back(loopClip("idle-sphinx-blink", 48, breathing(blink(sphinx, 24), 48), idleEntry(48, 1, false)));
    {
        // Thinking: eyes up and aside.
        CatPose up = sphinx, aside = sphinx;
        up.lookX = 0.5, up.lookY = 0.9, up.headTilt = 0.12;
        aside.lookX = -0.6, aside.lookY = 0.6, aside.headTilt = 0.08;
        clips.push_back(loopClip("idle-sphinx-look", 48, looped({{0, sphinx}, {9, up}, {21, up}, {30, aside}, {39, aside}, {45, sphinx}}, 48),
                                 idleEntry(48, std::nullopt, false)));
    }

    // Asleep: a breath every four seconds.
    clips.push_back(loopClip("idle-curled", 96, still(Poses::curled(), 96, 96), idleEntry(96, 1)));

    clips.push_back(loopClip("idle-stretch", 48, still(Poses::stretch(), 48), idleEntry(48, 1)));
    clips.push_back(loopClip("idle-stretch-yawn", 48,
                             looped({{0, Poses::stretch()}, {9, yawning(Poses::stretch())}, {27, yawning(Poses::stretch())}, {42, Poses::stretch()}}, 48),
                             idleEntry(48, std::nullopt, false)));

    for (const auto& [name, gait] : {std::pair{"loop-walk", &Gait::walk()}, std::pair{"loop-run", &Gait::run()}}) {
        ClipSpec clip = loopClip(name, gait->frames, [gait](int f) { return gait->at(double(f) / gait->frames); }, {});
        // It stops on its first frame, where the transitions out of it start.
        clip.entry.rest = std::vector<std::vector<std::int64_t>>{{0, 0}};
        clip.entry.period = gait->frames;
        std::vector<std::int64_t> plants;
        for (const double touch : gait->touchdown) {
            plants.push_back(std::llround(touch * gait->frames) % gait->frames);
        }
        std::sort(plants.begin(), plants.end());
        plants.erase(std::unique(plants.begin(), plants.end()), plants.end());
        clip.entry.footPlant = plants;
        clips.push_back(clip);
    }
    return clips;
}

// A gait carried on at `rate` of its pace for `frames` frames: the keys of a
// stop before the legs settle.
std::vector<PoseKey> slowing(const Gait& gait, double rate, int frames)
{
    std::vector<PoseKey> keys;
    for (int f = 0; f <= frames; f += 1) {
        keys.push_back({double(f), gait.at(rate * f / gait.frames)});
    }
    return keys;
}

enum class Paws { front, hind, near, far };

bool moves(Paws first, const PawFields& paw)
{
    const bool front = paw.foot == nullptr;
    const bool near = paw.x == &CatPose::frontNearX || paw.x == &CatPose::hindNearX;
    switch (first) {
    case Paws::front:
        return front;
    case Paws::hind:
        return !front;
    case Paws::near:
        return near;
    case Paws::far:
        return !near;
    }
    return true;
}

// Halfway between two poses with only some paws moved on: the others stay
// planted while those step, so the cat is never off the floor.
CatPose stepped(const CatPose& from, const CatPose& to, Paws first)
{
    CatPose pose = mix(from, to, 0.5);
    for (const PawFields& paw : kPaws) {
        const CatPose& at = moves(first, paw) ? to : from;
        pose.*paw.x = at.*paw.x;
        pose.*paw.y = at.*paw.y;
        if (paw.foot) {
            pose.*paw.foot = at.*paw.foot;
        }
    }
    return pose;
}

// The same pose lowered or raised until its lowest paw meets the feet line:
// in the air the engine places the cat by that paw.
CatPose grounded(CatPose pose)
{
    const double lowest = std::min({pose.frontNearY, pose.frontFarY, pose.hindNearY, pose.hindFarY});
    const double dy = ground - lowest;
    for (const auto field : {&CatPose::hipY, &CatPose::chestY, &CatPose::headY, &CatPose::frontNearY, &CatPose::frontFarY,
                             &CatPose::hindNearY, &CatPose::hindFarY}) {
        pose.*field += dy;
    }
    return pose;
}

std::vector<ClipSpec> transitions(double pointsPerPixel)
{
    const CatPose sit = Poses::sit(), stand = Poses::stand(), loaf = Poses::loaf();
    const CatPose sphinx = Poses::sphinx(), curled = Poses::curled(), stretch = Poses::stretch();
    std::vector<ClipSpec> clips;
    const auto both = [&](ClipSpec there, const char* back) {
        clips.push_back(there);
        clips.push_back(reversed(back, there));
    };

    both(transition("tr-sit-to-stand", {{0, sit}, {7, risingFromSit()}, {13, stand}}), "tr-stand-to-sit");
    both(transition("tr-sit-to-loaf", {{0, sit}, {8, stepped(sit, loaf, Paws::front)}, {15, loaf}}), "tr-loaf-to-sit");
    both(transition("tr-loaf-to-sphinx", {{0, loaf}, {11, sphinx}}, false), "tr-sphinx-to-loaf");
    both(transition("tr-sit-to-sphinx", {{0, sit}, {9, stepped(sit, sphinx, Paws::front)}, {17, sphinx}}), "tr-sphinx-to-sit");
    both(transition("tr-loaf-to-curled", {{0, loaf}, {9, curlingUp()}, {17, curled}}, false), "tr-curled-to-loaf");
    {
        // Waking: the head comes up, the cat gets up into a long stretch and
        // a yawn, then sits.
        CatPose awake = curled;
        awake.headTurn = 0, awake.eyeOpen = 1, awake.headTilt = 0.1, awake.headY = 44, awake.headX = 36;
        awake.earNear = awake.earFar = 0;
        CatPose rising = stepped(awake, stretch, Paws::front);
        rising.tailFront = 0.2;
        clips.push_back(transition("tr-curled-to-sit", {{0, curled},
                                                        {7, awake},
                                                        {14, rising},
                                                        {21, stretch},
                                                        {25, yawning(stretch)},
                                                        {31, yawning(stretch)},
                                                        {35, stretch},
                                                        {39, stepped(stretch, sit, Paws::hind)},
                                                        {45, sit}}));
    }
    both(transition("tr-sit-to-stretch", {{0, sit}, {8, stepped(sit, stretch, Paws::front)}, {15, stretch}}), "tr-stretch-to-sit");
    both(transition("tr-stand-to-stretch", {{0, stand}, {7, stepped(stand, stretch, Paws::front)}, {13, stretch}}), "tr-stretch-to-stand");

    // Into and out of the gaits. A stop carries the cat on a little while its
    // standing paws keep sweeping back at that pace.
    const Gait& walk = Gait::walk();
    const Gait& run = Gait::run();
    clips.push_back(transition("tr-stand-to-walk", {{0, stand}, {3, stepped(stand, walk.at(0), Paws::far)}, {7, walk.at(0)}}));
    {
        std::vector<PoseKey> keys = slowing(walk, 0.5, 4);
        keys.push_back({8, stepped(keys.back().pose, stand, Paws::far)});
        keys.push_back({11, stand});
        ClipSpec stop = transition("tr-walk-to-stand", keys);
        stop.entry.carry = ClipCarry{0.5 * walk.speed() * pointsPerPixel, 4 / kFramesPerSecond};
        clips.push_back(stop);
    }
    clips.push_back(transition("tr-walk-to-run", {{0, walk.at(0)}, {7, run.at(0)}}, false));
    clips.push_back(transition("tr-run-to-walk", {{0, run.at(0)}, {7, walk.at(0)}}, false));
    {
        std::vector<PoseKey> keys = slowing(run, 0.5, 3);
        keys.push_back({7, stepped(keys.back().pose, stand, Paws::front)});
        keys.push_back({11, stand});
        ClipSpec stop = transition("tr-run-to-stand", keys);
        stop.entry.carry = ClipCarry{0.5 * run.speed() * pointsPerPixel, 3 / kFramesPerSecond};
        clips.push_back(stop);
    }
    return clips;
}

std::vector<ClipSpec> jumps()
{
    // Take-off, flight and landing follow on from one another; in the air the
    // lowest paw stays on the feet line the engine moves.
    ClipSpec gather = transition("jump-gather", {{0, Poses::stand()}, {5, crouch()}, {9, grounded(launch())}});
    const PoseCurve flight = PoseCurve::through({{0, launch()}, {6, soaring()}, {11, descending()}});
    ClipSpec air{QStringLiteral("jump-air"), 12, [flight](int f) { return grounded(flight.at(f)); }, false, {}};
    // The landing settles into the sitting rest pose, where the cat goes on from.
    ClipSpec land = transition("jump-land", {{0, grounded(descending())},
                                             {3, touchdown()},
                                             {6, landed()},
                                             {9, stepped(landed(), Poses::sit(), Paws::front)},
                                             {12, Poses::sit()}});
    gather.entry = land.entry = {};
    return {air, gather, land};
}

std::vector<ClipSpec> acts()
{
    const CatPose sit = Poses::sit(), stand = Poses::stand();
    std::vector<ClipSpec> clips;
    {
        CatPose glee = smiling(facingViewer(sit, 0.8));
        glee.headTilt = 0.1, glee.chestY += 3, glee.headY += 4;
        glee.tailFront = 0.3, glee.tailBase -= 0.3;
        CatPose nearUp = nearPaw(glee, 36, 26), farUp = glee;
        farUp.frontFarX = 28, farUp.frontFarY = 24;
        clips.push_back(transition("act-sit-happy", {{0, sit}, {5, glee}, {9, nearUp}, {13, farUp}, {17, nearUp}, {21, glee}, {29, sit}}));
    }
    {
        CatPose puzzled = facingViewer(sit, 0.85);
        puzzled.headTilt = 0.32, puzzled.earNear = 0.45, puzzled.earFar = -0.1, puzzled.lookY = 0.5;
        CatPose other = puzzled;
        other.headTilt = -0.24, other.earNear = -0.1, other.earFar = 0.4, other.lookX = -0.5;
        clips.push_back(transition("act-sit-confused", {{0, sit}, {7, puzzled}, {15, puzzled}, {21, other}, {28, other}, {35, sit}}));
    }
    {
        // Sitting up tall, the near paw raised beside the face, pad out.
        CatPose up = facingViewer(sit, 0.7);
        up.chestX += 6, up.chestY += 5, up.headX += 2, up.headY += 5;
        CatPose high = nearPaw(up, 72, 118);
        high.headTilt = 0.08;
        CatPose press = smiling(nearPaw(high, 75, 121));
        clips.push_back(transition("act-sit-highfive", {{0, sit}, {6, up}, {12, high}, {15, press}, {20, press}, {24, high}, {29, sit}}));
    }
    // Paw strikes: the paw lands on the contact frame, stays down to the end
    // of the hold and lets go on the release frame.
    constexpr int contact = 9, holdEnd = 11, release = 12;
    for (const auto& [name, height, x, reach] : {std::tuple{"act-stand-hit-mid", 48.0, 88.0, "mid"},
                                                 std::tuple{"act-stand-hit-low", ground + 1, 84.0, "low"}}) {
        const CatPose hit = strike(x, height);
        ClipSpec clip = transition(name, {{0, stand},
                                          {5, windUp(height)},
                                          {contact, hit},
                                          {holdEnd, hit},
                                          {release + 1, mix(hit, windUp(height), 0.5)},
                                          {17, stand}});
        const QPointF tip = FrameGeometry::catToFrame().map(nearPawTip(hit));
        const auto hundredths = [](double v) { return std::round(v * 100) / 100; };
        clip.entry.contact = ClipContact{contact, hundredths(tip.x()), hundredths(tip.y()), {contact, holdEnd}, release,
                                         QString::fromLatin1(reach)};
        clips.push_back(clip);
    }
    return clips;
}

} // namespace

double pointsPerPixel()
{
    const QImage sit = renderFrame(Poses::sit());
    const PixelRect bounds = FrameMeasures::opaqueBounds(BgraView{sit.constBits(), sit.width(), sit.height(), sit.bytesPerLine()});
    return CatSizes::regularHeight / (FrameGeometry::floorY - bounds.y);
}

std::vector<ClipSpec> packClips()
{
    const double scale = pointsPerPixel();
    std::vector<ClipSpec> clips = loops();
    for (const std::vector<ClipSpec>& part : {transitions(scale), jumps(), acts()}) {
        clips.insert(clips.end(), part.begin(), part.end());
    }
    std::stable_sort(clips.begin(), clips.end(), [](const ClipSpec& a, const ClipSpec& b) {
        return a.hasMovie() != b.hasMovie() ? a.hasMovie() : a.name < b.name;
    });
    return clips;
}

ClipManifest packManifest(const std::vector<ClipSpec>& clips)
{
    const double scale = pointsPerPixel();
    ClipManifest m;
    m.version = 1;
    m.facing = QStringLiteral("right");
    m.frameSize = FrameGeometry::width;
    m.standHeight = CatSizes::regularHeight;
    m.floorY = FrameGeometry::floorY;
    m.anchorX = FrameGeometry::anchorX;
    m.anchorY = FrameGeometry::floorY;
    m.walkSpeed = Gait::walk().speed() * scale;
    m.runSpeed = Gait::run().speed() * scale;
    m.turnsInPlace = true;
    // Every clip meets the ones it hands off to on the same picture (the
    // loops at their rest windows, the transitions on their ends), so a hand-off
    // cuts: a fade between two like pictures would only draw the cat again.
    m.handOffFade = 0;
    m.animations = ClipManifest::Animations{
        // Blinks in the pose the cat sits or lies in.
        {QStringLiteral("blink"), {QStringLiteral("sit:blink")}},
        // Puzzled with a head tilt when acts may play, else a shake of the head.
        {QStringLiteral("confused"), {QStringLiteral("act:sit:confused")}},
        // Petted, it purrs where it is: sitting or lying.
        {QStringLiteral("petted"), {QStringLiteral("sit:content")}},
        // It wakes with the stretch the way up from curled holds.
        {QStringLiteral("wake"), {QStringLiteral("sit")}},
    };
    ClipManifest::Clips entries;
    for (const ClipSpec& clip : clips) {
        if (clip.entry != ClipOverride{}) {
            entries.emplace(clip.name, clip.entry);
        }
    }
    m.clips = entries;
    return m;
}

} // namespace nemi::catgen
