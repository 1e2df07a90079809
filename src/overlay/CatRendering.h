#pragma once

#include "core/clips/RequestClass.h"
#include "core/geometry/AnimationName.h"
#include "core/geometry/Facing.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"
#include "core/pet/GaitReadiness.h"
#include "overlay/CatMotion.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace nemi {

class OverlayView;

// How far a renderer's first picture has arrived.
enum class CatPicture {
    // Nothing to show yet: the first clip is decoding, loading failed, or no clip plays.
    blank,
    // The quick low-resolution decode of the resting loop; a sharper one is coming.
    provisional,
    full,
};

enum class ActOutcome { finished, cancelled };

// Progress of a one-shot act, in the order the callbacks come.
struct ActHooks {
    std::function<void()> onStart;
    std::function<void()> onLead;
    std::function<void()> onContact;
    std::function<void()> onHoldEnd;
    std::function<void(ActOutcome)> onFinished;
};

// A copy of the cat drawn into a further overlay view, for a cat that
// straddles screens.
struct CatMirrorPlacement {
    OverlayView* host = nullptr;
    // The feet in that view's coordinates (y down from its top-left).
    QPointF feetInView;

    bool operator==(const CatMirrorPlacement&) const = default;
};

// The clips' say in the cat's walking: whether a gait may start yet, and the
// speed a playing clip carries the cat at.
class CatGait {
public:
    virtual ~CatGait() = default;

    // The clips cannot show a gait yet and want the engine to hold it back.
    virtual bool holdsGait() const = 0;
    virtual GaitReadiness gaitReadiness() const = 0;
    // Points per second at the regular size with which the playing clip
    // carries the cat forward; 0 when it does not.
    virtual double carriedSpeed() const = 0;
    // The playing loop is sped up to reach a waiting plan.
    virtual bool isHurrying() const = 0;
};

// The poses the clips show, and the ways into one.
class CatPoses {
public:
    virtual ~CatPoses() = default;

    // The pose the playing clip shows, if any.
    virtual std::optional<QString> currentPose() const = 0;
    // The playing clip is a transition.
    virtual bool isBetweenPoses() const = 0;
    // The picture shown is a symmetric one (true before the first clip plays).
    virtual bool showsSeated() const = 0;
    // Jumps straight into a pose without transitions; false when it cannot.
    virtual bool cut(const QString& pose, Facing facing) = 0;
    // Makes a pose the one idle rests in.
    virtual void rest(const QString& pose) = 0;
    // Keep the current pose instead of each animation's own pose.
    virtual void setStaysInPose(bool stays) = 0;
};

// One-shot act clips and their paw contacts.
class CatActs {
public:
    virtual ~CatActs() = default;

    // An act runs or is pending, or an act clip plays or is planned.
    virtual bool isPlayingOneShot() const = 0;
    // Starts decoding what a paw strike needs.
    virtual void prefetchStrikeClips() = 0;
    // Plans a one-shot act clip; false when it cannot be played.
    virtual bool play(const QString& act, std::optional<bool> mirrored, ActHooks hooks) = 0;
    // Asks the running act to hold (true) or release (false) its paw contact frame.
    virtual void holdContact(bool holds) = 0;
    virtual void cancelAct() = 0;
    // The paw's contact point of an act relative to the feet, in points.
    virtual std::optional<Vec2> contactVector(const QString& act) const = 0;
};

// What draws the desktop cat. The overlay holds exactly one at a time and
// drives it only through this interface and the roles it hands out, on the
// main thread, every frame in this order: holdsGait (and gaitReadiness while
// it holds), carriedSpeed and showsSeated for the engine; after the engine
// stepped globalHitbox, attach, isPlayingOneShot, show, mirror; then advance,
// render and the host's alpha; then globalHitbox again for the hit region and
// isHurrying for the frame rate. A renderer that was detached is never used
// again.
//
// Drawing is every renderer's; the gait, poses and acts are roles a renderer
// without clips does not have: it hands out none, and the overlay reads their
// absence as a cat that holds nothing back, shows a seated picture and plays
// nothing.
class CatRendering {
public:
    virtual ~CatRendering() = default;

    // The view that holds the cat's drawing; it lives in the overlay view of
    // the screen that holds the feet. The renderer owns it and deletes it on
    // detach; the overlay takes it out of a window that is about to close.
    virtual QWidget* hostView() const = 0;
    // The presence fade of the whole cat, 0 hidden to 1 shown, applied to
    // everything the host view draws (Qt child widgets have no alpha of their own).
    virtual double hostAlpha() const = 0;
    virtual void setHostAlpha(double alpha) = 0;

    // What the cat should be doing this frame; called once per frame.
    // feetInView is in the host view's coordinates (y down).
    virtual void show(AnimationName animation, Facing facing, QPointF feetInView,
        const std::optional<CatMotion>& motion, RequestClass requestClass) = 0;
    // Moves the renderer's own clock by seconds and draws the next frame.
    virtual void advance(double seconds) = 0;
    // Called right after advance with the media time.
    virtual void render(double mediaTime) = 0;
    // The rectangle the cat occupies with its feet at that desktop point (y up):
    // its frame, its window overlap and its hit region.
    virtual Rect globalHitbox(Vec2 feet) const = 0;
    // Moves the host view into that overlay view unless it is there already.
    virtual void attach(OverlayView& view) = 0;
    virtual CatPicture picture() const = 0;
    // Stops the renderer for good and removes its view.
    virtual void detach() = 0;
    // Drops the work of a detached renderer not begun yet and runs `ended` on
    // the GUI thread once the work under way (a clip decoding on its thread,
    // which may wait on a movie reader for seconds) is over; at once when
    // there is none. `RetiredRenderers` deletes it then.
    virtual void endWork(std::function<void()> ended) { ended(); }
    // Draws copies of the cat into further overlay views; an empty list
    // removes them.
    virtual void mirror(const std::vector<CatMirrorPlacement>& placements) = 0;

    // The roles; null when the renderer has none.
    virtual CatGait* gait() = 0;
    virtual CatPoses* poses() = 0;
    virtual CatActs* acts() = 0;
};

// A role of a renderer that may itself be absent; null when either is.
inline CatGait* gaitOf(CatRendering* cat)
{
    return cat ? cat->gait() : nullptr;
}
inline CatPoses* posesOf(CatRendering* cat)
{
    return cat ? cat->poses() : nullptr;
}
inline CatActs* actsOf(CatRendering* cat)
{
    return cat ? cat->acts() : nullptr;
}

} // namespace nemi
