#pragma once

#include "core/clips/ClipLibrary.h"
#include "overlay/CatRendering.h"
#include "render/ActRunner.h"
#include "render/BodyMotion.h"
#include "render/CatLayerStack.h"
#include "render/CatViews.h"
#include "render/ClipGait.h"
#include "render/ClipPlan.h"
#include "render/ClipPlayback.h"
#include "render/ClipRotation.h"
#include "render/ClipSupply.h"
#include "render/Crossfade.h"
#include "render/PackNumbers.h"
#include "render/Placement.h"

#include <QPointF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace nemi {

class CatStore;
class ClipPackLoader;

// Draws the desktop cat from one cat's clip library. Its first picture is a
// quick decode of the resting loop, at a quarter of its size or smaller, never
// larger than the cat is drawn; the clips it must always have at hand follow
// on the decode thread, and everything else is decoded when a plan needs it.
// Every clip is decoded at the size it is drawn at, in the resting loop's
// frame, whatever its movie's size. Clips hand over to each other at their rest windows,
// cross-fading where the poses do not meet, with the feet kept on one spot.
// Everything but decoding runs on the GUI thread.
//
// The renderer is a facade over parts that each own their state: the supply
// of decoded clips (ClipSupply), the plan of clips towards what the overlay
// asked (ClipPlan), the playing clip (ClipPlayback), a gait loop's legs
// (ClipGait), the idle rotation (ClipRotation), the act under way
// (ActRunner), the cross-fade (Crossfade), the body's own motion
// (BodyMotion), where the picture lies (Placement) and the widgets that show
// it (CatViews). The facade routes requests between them.
class ClipCatRenderer final : public CatRendering, public CatGait, public CatPoses, public CatActs {
public:
    using LoadState = ClipSupply::LoadState;
    enum class Loading { immediate, background };

    // "NEMI_PET_CLIPS" (a pack folder, "~" expanded) when it opens, else the
    // active cat's packs, else the built-in cat's; when none opens, why not,
    // one line for each.
    static Result<ClipLibrary> locateLibrary(const CatStore& store, const ClipPackLoader& loader);

    // Nothing when the library has no resting loop, or, loading at once, when
    // the resting loop cannot be decoded.
    static std::unique_ptr<ClipCatRenderer> make(ClipLibrary library, std::optional<double> standHeight, double backingScale,
                                                 ClipDecoder decoder, Loading loading);
    ~ClipCatRenderer() override;

    // Told of showing, ready and failed, on the GUI thread.
    std::function<void(LoadState)> onLoad;
    // The desktop's wish for less motion, asked on every use.
    std::function<bool()> reducesMotion = [] { return false; };
    // The length of a clip's movie as known now, for a clip whose length the
    // library opened without (it was not read yet); unset: none.
    ClipLengthReader lengthOf;
    // Rolls in 0 ..< 1 that pick among weighted transition variants.
    std::function<double()> variantRoll;
    // Rolls in 0 ..< 1 that pick the next idle clip of a resting pose.
    std::function<double()> idleRoll;
    // What a frame shows: the playing clip's frame and its side.
    struct Shown {
        QString clip;
        int frame = 0;
        bool mirrored = false;
    };
    // For measures that replay what the cat showed: told after each frame
    // whose look differs from the one before (a new picture, a fade step, a
    // turn of the body), which is when the cat is drawn again.
    std::function<void(const Shown&)> onLookChanged;

    LoadState loadState() const { return m_supply.loadState(); }
    // Why the resting loop could not be decoded: the movie's path and the
    // reason; empty unless loading failed.
    const QString& loadFailure() const { return m_supply.loadFailure(); }
    void setCacheLimit(std::int64_t bytes) { m_supply.setCacheLimit(bytes); }
    // The cat lives a rest life: what it plays there is kept at hand from the
    // start (ClipSupply::keepRestLifeAtHand).
    void keepRestLifeAtHand() { m_supply.keepRestLifeAtHand(); }

    // CatRendering
    QWidget* hostView() const override;
    double hostAlpha() const override { return m_views.alpha(); }
    void setHostAlpha(double alpha) override;
    void show(AnimationName animation, Facing facing, QPointF feetInView, const std::optional<CatMotion>& motion,
              RequestClass requestClass) override;
    void advance(double dt) override;
    void render(double) override {}
    Rect globalHitbox(Vec2 feet) const override;
    void attach(OverlayView& view) override;
    // Shows the cat in a plain widget, drawn by the toolkit; `feetInView`
    // of show() is then in that widget's coordinates.
    void attach(QWidget& host);
    CatPicture picture() const override;
    void detach() override;
    void endWork(std::function<void()> ended) override;
    void mirror(const std::vector<CatMirrorPlacement>& placements) override;
    CatGait* gait() override { return this; }
    CatPoses* poses() override { return this; }
    CatActs* acts() override { return this; }

    // CatGait
    bool holdsGait() const override;
    GaitReadiness gaitReadiness() const override;
    double carriedSpeed() const override;
    bool isHurrying() const override;

    // CatPoses
    std::optional<QString> currentPose() const override;
    bool isBetweenPoses() const override;
    bool showsSeated() const override;
    bool cut(const QString& pose, Facing facing) override;
    void rest(const QString& pose) override;
    void setStaysInPose(bool stays) override { m_plan.setStaysInPose(stays); }

    // CatActs
    bool isPlayingOneShot() const override;
    void prefetchStrikeClips() override;
    bool play(const QString& act, std::optional<bool> mirrored, ActHooks hooks) override;
    void holdContact(bool holds) override;
    void cancelAct() override;
    std::optional<Vec2> contactVector(const QString& act) const override;

    // What is wrong with the plan, the playback and the cross-fade, one
    // sentence per broken rule; empty when they are whole. Asked by the
    // tests that drive the renderer at length, not by the program.
    QStringList validate() const;

    // The parts, for tests and measures.
    const ClipSupply& supply() const { return m_supply; }
    const ClipPlayback& playback() const { return m_playback; }
    const ClipPlan& plan() const { return m_plan; }
    const ClipGait& clipGait() const { return m_gait; }
    const ClipRotation& rotation() const { return m_rotation; }
    const BodyMotion& body() const { return m_body; }
    const Placement& placement() const { return m_placement; }
    const CatLayerStack& stack() const { return m_stack; }
    // Seconds the renderer has advanced.
    double clock() const { return m_clockTime; }
    // The playing clip's rate now: its speed, landing and hurry.
    double playbackRate(const DecodedClip& clip) const;


private:
    ClipCatRenderer(ClipLibrary library, double standHeight, double backingScale, ClipDecoder decoder, Clip restClip);

    // Loading.
    // The scale of the first quick picture of the resting loop.
    DecodeScale firstScale() const;
    void firstArrived(DecodeResult decoded);
    void beginShowing(std::shared_ptr<const DecodedClip> decoded);
    void checkReady();
    void decodeArrived(const Clip& clip, DecodeResult decoded, bool pin);
    void install(const Clip& clip, DecodeResult decoded, bool pin);
    void evictIfNeeded();
    void dropFailed(const Clip& clip);

    // Requests and routing.
    // The pose the plan ends in, else the one shown.
    std::optional<QString> settledPose() const;
    void retarget(AnimationName previous);
    void retargetPhysical(AnimationName previous);
    // The engine alone shows the animation and the pack names no clips for
    // it: the cat keeps the pose it is in.
    bool holdsPose() const;
    void holdPose();
    // Drops every plan and lets the playing clip go on.
    void settleOnPlaying();
    std::optional<ClipGoal> wanted(AnimationName animation, const std::optional<QString>& currentPose, bool includeActs) const;
    void request(const ClipGoal& goal, RequestClass requestClass);
    bool satisfies(const ClipGoal& goal, const Clip& clip) const;
    void replan(const QString& pose, bool immediately, double fade);
    void replacePlan(std::vector<Clip> route, const ClipGoal& goal, RequestClass requestClass);
    std::vector<Clip> route(const QString& pose, const ClipGoal& goal);
    std::optional<std::vector<Clip>> moves(const QString& from, const QString& to, bool picks) const;
    // The moves a route takes: from the pose, else from the rest pose.
    std::optional<std::vector<Clip>> routeMoves(const QString& from, const QString& to, bool picks) const;
    Clip pickMove(const std::vector<Clip>& among) const;
    void start(std::shared_ptr<const DecodedClip> clip, double fade);
    void cutTo(const Clip& clip, double fade);
    void emptyPlan();
    std::optional<QString> playingPose() const;
    // The pose acts start from: the playing clip's, else the rest pose.
    QString poseForActs() const;

    // Playback.
    double landPlaybackRate(const DecodedClip& clip) const;
    // A waiting respond, commit or interrupt plan speeds this clip up.
    bool hurries(const Clip& clip) const;
    void servePendingRequest();
    void handOverIfDue(int previous, int current);
    void attemptHandOff(Clip next, int frame);
    void handOff(Clip next);
    void clipFinished();
    void attemptHandOffAtEnd(Clip next);
    void loopEnded();
    // Bookkeeping of every clip start: idle repeats, start times, the flip and the contact hold.
    void clipStarting(const Clip& clip);
    void beginAct(const Clip& clip);
    // The frame a gait loop shows, its legs following the cat's travel.
    std::optional<int> advanceGait(const DecodedClip& clip, double dt, double bodyDt);
    // Wall-clock seconds of one pass through a clip at its own speed.
    double loopSeconds(const DecodedClip& clip) const;
    double transitionSeconds(const Clip& step) const;
    // Seconds of playback to the playing clip's next exit window; none when nothing plays.
    std::optional<double> secondsToRestWindow() const;

    // Drawing.
    void stepBody(double dt);
    // Asks for the other mirroring through a flip turn; true when the clip may go on at once.
    bool mirrorReadyFor(const Clip& next);
    std::optional<bool> wantedMirror(const Clip& clip) const;
    bool side(const Clip& clip, Facing facing) const;
    bool isStill() const;
    void place();
    void layOutBody();
    void draw();
    void tellLookChanged();

    const ClipLibrary m_library;
    const PackNumbers m_numbers;
    const QString m_restPose;
    ClipSupply m_supply;
    ClipPlan m_plan;
    ClipPlayback m_playback{m_library, m_numbers};
    ClipGait m_gait{m_library};
    ClipRotation m_rotation{m_library, m_supply.failed(), m_restPose};
    ActRunner m_acts;
    Crossfade m_crossfade;
    BodyMotion m_body;
    Placement m_placement;
    CatLayerStack m_stack{8};
    CatViews m_views;
    // Seconds the renderer has advanced, in steps of at most 0.1 s.
    double m_clockTime = 0;
    // The seconds of the frame being drawn.
    double m_drawnDt = 0;
    // What the overlay showed last: the facing and the frame's motion.
    Facing m_facing = Facing::right;
    std::optional<CatMotion> m_motion;
    bool m_hasShown = false;
    // The look last told to onLookChanged, and the list the next is read into.
    std::vector<CatLayer::Look> m_toldLook;
    std::vector<CatLayer::Look> m_nextLook;
};

} // namespace nemi
