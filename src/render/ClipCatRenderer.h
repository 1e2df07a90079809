#pragma once

#include "core/body/BodyDynamics.h"
#include "core/body/CarrySwing.h"
#include "core/body/DustPool.h"
#include "core/clips/ClipLibrary.h"
#include "core/clips/ContactHold.h"
#include "core/clips/GaitPhase.h"
#include "core/clips/HandOffPolicy.h"
#include "core/clips/IdleRotation.h"
#include "core/clips/MotionPlanner.h"
#include "core/clips/RestWindows.h"
#include "core/pet/PetConfig.h"
#include "overlay/CatRendering.h"
#include "render/BodyPose.h"
#include "render/CatLayerStack.h"
#include "render/ClipFrameFacts.h"
#include "render/ClipDecodeQueue.h"
#include "render/ClipDecoder.h"
#include "render/DecodeCache.h"
#include "render/OwnedWidget.h"
#include "render/PackNumbers.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <map>
#include <memory>
#include <optional>
#include <set>

class QWidget;

namespace nemi {

class CatStore;
class ClipPackLoader;
class CatView;

// Draws the desktop cat from one cat's clip library. Its first picture is a
// quick quarter-scale decode of the resting loop; the clips it must always
// have at hand follow on the decode thread, and everything else is decoded
// when a plan needs it. Clips hand over to each other at their rest windows,
// cross-fading where the poses do not meet, with the feet kept on one spot.
// Everything but decoding runs on the GUI thread.
class ClipCatRenderer final : public CatRendering {
public:
    enum class LoadState { loading, showing, ready, failed };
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

    LoadState loadState() const { return m_loadState; }
    // Why the resting loop could not be decoded: the movie's path and the
    // reason; empty unless loading failed.
    const QString& loadFailure() const { return m_loadFailure; }
    std::optional<QString> settledPose() const;

    // CatRendering
    QWidget* hostView() const override;
    double hostAlpha() const override { return m_hostAlpha; }
    void setHostAlpha(double alpha) override;
    void show(AnimationName animation, Facing facing, QPointF feetInView, const std::optional<CatMotion>& motion,
              RequestClass requestClass) override;
    void advance(double dt) override;
    void render(double) override {}
    Rect globalHitbox(Vec2 feet) const override;
    void attach(OverlayView& view) override;
    bool holdsGait() const override;
    GaitReadiness gaitReadiness() const override;
    std::optional<QString> currentPose() const override;
    bool isBetweenPoses() const override;
    bool showsSeated() const override;
    double carriedSpeed() const override;
    bool isPlayingOneShot() const override;
    bool isHurrying() const override;
    bool cut(const QString& pose, Facing facing) override;
    CatPicture picture() const override;
    void rest(const QString& pose) override;
    void setStaysInPose(bool stays) override { m_staysInPose = stays; }
    void prefetchStrikeClips() override;
    bool play(const QString& act, std::optional<bool> mirrored, ActHooks hooks) override;
    void holdContact(bool holds) override;
    void cancelAct() override;
    std::optional<Vec2> contactVector(const QString& act) const override;
    void detach() override;
    void mirror(const std::vector<CatMirrorPlacement>& placements) override;

    // For tests and measures.
    const DecodeCache& cache() const { return m_cache; }
    const std::set<QString>& failed() const { return m_failed; }
    const std::set<QString>& decoding() const { return m_decoding; }
    const std::set<QString>& pinned() const { return m_pinned; }
    const std::set<QString>& provisional() const { return m_provisional; }
    const std::set<QString>& pendingPins() const { return m_pendingPins; }
    std::shared_ptr<const DecodedClip> playing() const { return m_playing; }
    int frameIndex() const { return m_frameIndex; }
    const MotionPlanner<Clip, ClipGoal>& planner() const { return m_planner; }
    const std::optional<ClipGoal>& goal() const { return m_goal; }
    double decodeScale() const { return m_decodeScale; }
    double pointsPerSourcePixel() const { return m_pointsPerSourcePixel; }
    QPointF anchor() const { return m_anchor; }
    bool shownMirrored() const { return m_shownMirrored; }
    const CatLayerStack& stack() const { return m_stack; }
    double standHeight() const { return m_standHeight; }
    // The clips loaded right after the first picture, in decode order.
    std::vector<Clip> pinnedClips() const;
    void setCacheLimit(std::int64_t bytes) { m_cache.limit = bytes; }
    double playbackRate(const DecodedClip& clip) const;
    const std::optional<GaitPhase>& gait() const { return m_gait; }
    const BodyPose& bodyPose() const { return m_bodyPose; }
    const BodyDynamics& dynamics() const { return m_dynamics; }
    const DustPool& dust() const { return m_dust; }
    bool turning() const { return m_turn.has_value(); }
    const std::set<QString>& strikePins() const { return m_strikePins; }
    const QString& restingIn() const { return m_restingIn; }
    // Seconds of playback to the playing clip's next exit window; none when nothing plays.
    std::optional<double> secondsToRestWindow() const;
    // The travel speed the pack's gait clips were made for, points per second.
    double shotSpeed(const std::optional<QString>& pose) const;
    // Wall-clock seconds of one pass through a clip at its own speed.
    double loopSeconds(const DecodedClip& clip) const;
    // The next idle clip of a resting pose after `after` ended; none keeps it playing.
    std::optional<Clip> rotationPick(const QString& pose, const std::optional<QString>& keyword,
                                     const std::optional<QString>& after) const;

private:
    ClipCatRenderer(ClipLibrary library, double standHeight, double backingScale, ClipDecoder decoder, Clip restClip);

    // Loading.
    void probeArrived(DecodeResult decoded);
    void beginShowing(std::shared_ptr<const DecodedClip> decoded);
    void checkReady();
    void install(const Clip& clip, DecodeResult decoded, bool pin);
    std::optional<Clip> goalLoop(const QString& pose, const std::optional<QString>& keyword) const;
    Clip fallbackLoop(const QString& pose) const;
    // Whether the clip is the playing one, whose facts are kept: most asks
    // in a frame pass the playing clip itself.
    bool isPlaying(const Clip& clip) const
    {
        return m_playing && (&clip == &m_playing->clip || clip.name == m_playing->clip.name);
    }
    // The playing clip's entry is asked for in every frame: it is kept.
    const ClipOverride* entryOf(const Clip& clip) const
    {
        return isPlaying(clip) ? playingFacts().entry() : m_library.override(clip);
    }
    Mirroring::Sides sidesOf(const Clip& clip) const;

    // Decoding.
    void requestDecode(const Clip& clip, bool pin);
    bool mayRequest(const Clip& clip) const;
    void decodeArrived(const Clip& clip, DecodeResult decoded, bool pin);
    void evictIfNeeded();
    void dropFailed(const Clip& clip);

    // Requests and routing.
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
    Clip pickMove(const std::vector<Clip>& among) const;
    void start(std::shared_ptr<const DecodedClip> clip, double fade);
    void prefetch(const Clip& clip);
    void cutTo(const Clip& clip, double fade);
    void emptyPlan();
    std::optional<QString> playingPose() const;

    // Playback.
    RestWindows windows(const DecodedClip& clip) const;
    double landPlaybackRate(const DecodedClip& clip) const;
    double clipSpeed(const Clip& clip) const;
    // A waiting respond, commit or interrupt plan speeds this clip up.
    bool hurries(const Clip& clip) const;
    void servePendingRequest();
    void handOverIfDue(int previous, int current);
    std::optional<int> exitFrame(int previous, int current) const;
    void attemptHandOff(Clip next, int frame);
    void handOff(Clip next);
    void clipFinished();
    void attemptHandOffAtEnd(Clip next);
    void loopEnded();
    void draw();
    void tellLookChanged();
    void layOut(CatLayer& layer, const QRectF& source, bool mirrored) const;

    // Acts.
    void beginAct(const Clip& clip);
    int tickAct(const DecodedClip& clip, int frame);
    bool stretchContactHold(double dt);
    void endAct(ActOutcome outcome);
    void abortActs();
    void reconcileAct();
    std::vector<Clip> strikeClips() const;
    void countDownStrikePins(double dt);
    // The pose acts start from: the playing clip's, else the rest pose.
    QString poseForActs() const;

    // Gait.
    std::optional<int> advanceGait(const DecodedClip& clip, double dt, double bodyDt);
    std::vector<int> footfalls(const DecodedClip& clip) const;
    double transitionSeconds(const Clip& step) const;
    // The gait stands still on a planted frame.
    bool gaitAtRest() const;
    std::optional<GaitPhase> gaitOf(const DecodedClip& clip) const;

    // Idle rotation.
    // The clips a pose turns among, with the weights and gaps they are drawn by.
    struct Rotation {
        std::vector<Clip> clips;
        std::vector<IdleRotation::Entry> entries;
    };
    // The pose's clips with the keyword, or its idle loops and gestures
    // without one; made once, as the library lists them afresh on every ask
    // and a resting cat asks at the end of every loop.
    const Rotation& rotation(const QString& pose, const std::optional<QString>& keyword) const;
    std::optional<Clip> pickAmong(const Rotation& among, const std::optional<QString>& after) const;
    double idleGap(const Clip& clip) const;
    // Bookkeeping of every clip start: idle repeats, start times, the contact hold.
    void clipStarting(const Clip& clip);

    // Body motion.
    void stepBody(double dt);
    // Bobs once when the agent turns to the cat.
    void noteAgentState(AnimationName previous);
    void layoutDust(QPointF anchor);
    // Asks for the other mirroring through a flip turn; true when the clip may go on at once.
    bool mirrorReadyFor(const Clip& next);

    // Placement.
    QPointF anchorInView() const;
    QSizeF viewSize() const;
    void place();
    void layoutBody();
    // Where the playing frame lies in the view, in points.
    QRectF sourceRect() const;
    void followFootprint(double dt);
    std::optional<QRectF> poseFootprint(const DecodedClip& clip, int at) const;
    // The playing clip's facts, kept for as long as its decode lives.
    const ClipFrameFacts& playingFacts() const;
    void refineAnchor(const DecodedClip& clip);
    void noteConsistency(const DecodedClip& clip, std::optional<double> declaredFrame);
    std::optional<bool> wantedMirror(const Clip& clip) const;
    bool side(const Clip& clip, Facing facing) const;
    bool hasSides() const;
    void syncTwins();
    void removeTwins();
    bool isStill() const;

    struct PendingAct {
        Clip clip;
        ActHooks hooks;
        std::optional<bool> mirrored;
    };
    struct ActRun {
        Clip clip;
        ActHooks hooks;
        std::optional<bool> mirrored;
        std::optional<PawContact> contact;
        bool leadFired = false;
        bool contactFired = false;
        bool holdEnded = false;
    };

    // The cat's widget, made again when the overlay view holding it was
    // deleted with it.
    CatView& view() const;

    struct Twin {
        std::unique_ptr<CatLayerStack> stack;
        OwnedWidget<CatView> view;
        QPointF feet;
    };

    const ClipLibrary m_library;
    const PackNumbers m_numbers;
    // Guards results posted from the decode thread: they are dropped once
    // the renderer is gone.
    std::unique_ptr<QObject> m_context;
    LoadState m_loadState = LoadState::loading;
    QString m_loadFailure;
    double m_pointsPerSourcePixel = 1;
    double m_decodeScale = 1;
    QPointF m_anchor;
    QSizeF m_sourceSize{1, 1};
    CatLayerStack m_stack{8};
    mutable OwnedWidget<CatView> m_view;
    bool m_viewVisible = false;
    double m_hostAlpha = 1;
    std::map<OverlayView*, Twin> m_twins;
    DecodeCache m_cache;
    std::set<QString> m_pinned;
    std::set<QString> m_decoding;
    std::set<QString> m_failed;
    std::set<QString> m_frameSizeMismatches;
    std::set<QString> m_colourMismatches;
    QString m_restColour;
    std::set<QString> m_pendingPins;
    std::set<QString> m_provisional;
    ClipDecodeQueue m_decodeQueue;
    ClipDecoder m_decoder;
    bool m_detached = false;
    std::shared_ptr<const DecodedClip> m_playing;
    mutable std::map<const DecodedClip*, ClipFrameFacts> m_clipFacts;
    // The playing clip's facts in m_clipFacts, found again only when the playing clip changes.
    mutable const ClipFrameFacts* m_playingFacts = nullptr;
    const ClipFrameFacts m_noFacts;
    MotionPlanner<Clip, ClipGoal> m_planner;
    double m_clockTime = 0;
    RequestClass m_requestClass = RequestClass::calm;
    HandOffPolicy m_handOffPolicy{3.0, 0.25};
    RestWindows m_exitWindows;
    std::optional<int> m_handOffHold;
    double m_playhead = 0;
    int m_frameIndex = 0;
    double m_fadeRemaining = 0;
    double m_fadeDuration = 0.18;
    std::optional<QRectF> m_fadeSource;
    bool m_fadeMirrored = false;
    std::optional<QRectF> m_lastFrontSource;
    std::optional<std::pair<QRectF, bool>> m_laidOutFront;
    // The look last told to onLookChanged, and the list the next is read into.
    std::vector<CatLayer::Look> m_toldLook;
    std::vector<CatLayer::Look> m_nextLook;
    double m_airPhase = 0;
    bool m_startWhenReady = false;
    bool m_staysInPose = false;
    double m_landRate = 1;
    bool m_shownMirrored = false;
    bool m_hasShown = false;
    std::optional<QPointF> m_laidOutAnchor;
    QSizeF m_shadowSize{72, 14};
    std::optional<QRectF> m_restFootprint;
    std::optional<std::pair<double, double>> m_shadowSpan;
    double m_drawnDt = 0;
    double m_standHeight;
    double m_backingScale;
    double m_pixelScale;
    // The overlay view whose window m_pixelScale was read from.
    QPointer<OverlayView> m_scaleHost;
    AnimationName m_animation = AnimationName::idle;
    std::optional<ClipGoal> m_goal;
    Facing m_facing = Facing::right;
    std::optional<CatMotion> m_motion;
    QPointF m_feetInHost;
    QString m_restPose;
    Clip m_restClip;
    mutable std::optional<bool> m_hasSides;
    // Whether the pose is a gait's and the library has a loop of it that has
    // not failed, for the pose last asked about and the failures then (they
    // only grow): asked in every frame while the cat walks.
    struct GaitLoopKnown {
        QString pose;
        std::size_t failures = 0;
        bool has = false;
    };
    mutable std::optional<GaitLoopKnown> m_gaitLoopKnown;

    std::optional<PendingAct> m_pendingAct;
    std::optional<ActRun> m_actRun;
    std::optional<ContactHold> m_contactHold;
    bool m_holdRequested = false;
    // Strike clips kept decoded for a while after an agent begins computer use.
    std::set<QString> m_strikePins;
    double m_strikePinSeconds = 0;

    std::optional<GaitPhase> m_gait;

    QString m_restingIn;
    mutable std::map<std::pair<QString, std::optional<QString>>, Rotation> m_rotations;
    int m_idleRepeats = 0;
    std::map<QString, double> m_lastStarted;

    BodyDynamics m_dynamics;
    CarrySwing m_swing;
    DustPool m_dust{8};
    bool m_dustVisible = false;
    // Seconds into the acknowledging bob and the flip turn, while they run.
    std::optional<double> m_bob;
    std::optional<double> m_turn;
    BodyPose m_bodyPose;
    std::optional<QPointF> m_swingPivot;
    std::optional<bool> m_flipRequest;
};

} // namespace nemi
