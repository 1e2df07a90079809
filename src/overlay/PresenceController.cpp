#include "overlay/PresenceController.h"

#include "core/clips/ClipLibrary.h"
#include "core/pet/CatClearance.h"
#include "overlay/CatPresentation.h"
#include "overlay/CatRendering.h"
#include "overlay/CatSlot.h"
#include "overlay/StrikeDirector.h"
#include "platform/SettingsStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace nemi {

namespace {

using A = AnimationName;

const QString homeKey = QStringLiteral("nemi.catHome");

bool isBusy(AnimationName state)
{
    return state == A::thinking || state == A::working || state == A::waitingApproval;
}

bool isHomeGesture(AnimationName state)
{
    return state == A::celebrate || state == A::confused;
}

std::chrono::steady_clock::duration seconds(double s)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

} // namespace

PresenceController::PresenceController(
    const CatSlot& cat, Context context, StrikeDirector& strikes, SettingsStore& settings, Timers& timers)
    : cat_(cat)
    , context_(std::move(context))
    , strikes_(strikes)
    , settings_(settings)
    , timers_(timers)
{
}

PresenceController::~PresenceController()
{
    cancelAgentClear();
}

void PresenceController::setAgent(std::optional<AnimationName> state, bool ranHere)
{
    cancelAgentClear();
    agentNewsAt_ = context_.eventClock();
    const bool wasBusyHere = runHere_ && agentState_ && isBusy(*agentState_);
    runHere_ = ranHere;
    if (!state) {
        agentState_.reset();
        return;
    }
    if (isBusy(*state)) {
        gesture_.reset();
    } else if (ranHere && wasBusyHere && isHomeGesture(*state)) {
        // The task that kept the cat out of sight ended with this gesture.
        gesture_ = state;
    }
    agentState_ = state;
    if (isBusy(*state)) {
        if (CatActs* acts = actsOf(cat_.renderer())) {
            acts->prefetchStrikeClips();
        }
    }
    if (*state == A::idle || isHomeGesture(*state)) {
        scheduleAgentClear(agentClearAfter, timers_.now());
    }
}

void PresenceController::noteNews()
{
    agentNewsAt_ = context_.eventClock();
}

void PresenceController::dropStaleAgentState()
{
    if (agentState_ && isBusy(*agentState_) && context_.eventClock() - agentNewsAt_ > staleAfter) {
        agentState_.reset();
        runHere_ = false;
    }
}

void PresenceController::scheduleAgentClear(double after, std::chrono::steady_clock::time_point since)
{
    cancelAgentClear();
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(seconds(after));
    agentClear_ = timers_.schedule(delay, [this, since] {
        agentClear_.reset();
        // A gesture still playing keeps the pose a little longer, never for long.
        CatActs* acts = actsOf(cat_.renderer());
        if (acts && acts->isPlayingOneShot() && timers_.now() - since < seconds(agentClearLongest)) {
            scheduleAgentClear(0.2, since);
            return;
        }
        agentState_.reset();
    });
}

void PresenceController::cancelAgentClear()
{
    if (agentClear_) {
        timers_.cancel(*agentClear_);
        agentClear_.reset();
    }
}

bool PresenceController::wantsShown(const OverlayFrame& frame) const
{
    if (context_.snapshot->phase == PetPhase::dragged) {
        return true;
    }
    if (context_.battedSceneOpen && context_.battedSceneOpen()) {
        return true;
    }
    // A strike shows the cat from its pose on the spot until its paw leaves.
    if (const StrikeRun* run = strikes_.running()) {
        return run->machine.hasPosed() && !run->leaving;
    }
    if (catAway_ || frame.chatOpen || underWorkWindow(frame)) {
        return false;
    }
    if (!runHere_ || !agentState_) {
        return true;
    }
    return !isBusy(*agentState_);
}

void PresenceController::advance(const OverlayFrame& frame)
{
    const double dt = frame.dt;
    if (context_.endBattedScene) {
        context_.endBattedScene();
    }
    bool allowed = true;
    if (presence_.alpha <= 0) {
        if (const StrikeRun* run = strikes_.running()) {
            if (run->machine.stage == StrikeStage::staging) {
                strikes_.popIn();
            }
        } else if (catAway_ || wantsShown(frame) || stepsAside(frame)) {
            allowed = comeHome(frame, wantsShown(frame), dt);
        }
    }
    // Asked again: coming home may have changed the answer.
    if (presence_.advance(allowed && wantsShown(frame), dt, context_.reducesMotion())) {
        strikes_.wentOutOfSight();
    }
    // A gesture not played by the time the cat is fully back is dropped.
    if (presence_.alpha >= 1 && !strikes_.running()) {
        gesture_.reset();
    }
    applyAlpha();
}

bool PresenceController::underWorkWindow(const OverlayFrame& frame) const
{
    return context_.boxAt && CatClearance::covered(context_.boxAt(context_.snapshot->feet), frame.workWindows);
}

bool PresenceController::stepsAside(const OverlayFrame& frame) const
{
    return underWorkWindow(frame) && homePlace(frame) != context_.snapshot->feet;
}

Vec2 PresenceController::homePlace(const OverlayFrame& frame) const
{
    if (!context_.boxAt || frame.workWindows.empty()) {
        return home_.feet;
    }
    const Vec2 feet = home_.feet;
    const auto screen = std::ranges::find_if(frame.screens, [&](const ScreenDesc& s) {
        return s.frame.minX() <= feet.x && feet.x <= s.frame.maxX() && s.frame.minY() <= feet.y
            && feet.y <= s.frame.maxY();
    });
    if (screen == frame.screens.end()) {
        return feet;
    }
    const Interval floor(screen->visibleFrame.minX(), screen->visibleFrame.maxX());
    return CatClearance::aside(context_.boxAt(feet), feet, floor, frame.workWindows).value_or(feet);
}

bool PresenceController::comeHome(const OverlayFrame& frame, bool entering, double dt)
{
    catAway_ = false;
    context_.stand(homePlace(frame), home_.facing);
    const std::optional<AnimationName> gesture = entering ? gesture_ : std::nullopt;
    const std::optional<QString> pose = homePose(gesture);
    CatRendering* cat = cat_.renderer();
    CatPoses* poses = posesOf(cat);
    const bool cut = !pose || (poses && poses->cut(*pose, home_.facing));

    // After a strike the cat goes home at once; arriving to be seen, it waits
    // a little for a picture that can be drawn, and never shows a blank one.
    bool go = !entering || (cut && (!cat || cat->picture() == CatPicture::full));
    if (!go) {
        if (cat && cat->picture() == CatPicture::blank) {
            return false;
        }
        if (waited_ < pictureWait) {
            waited_ += dt;
            return false;
        }
    }
    waited_ = 0;
    if (entering) {
        gesture_.reset();
        const ClipLibrary* library = cat_.library();
        CatActs* acts = actsOf(cat);
        if (gesture && acts && library) {
            if (const auto goal = library->goal(rawValue(*gesture), std::nullopt, true); goal && goal->act) {
                acts->play(goal->act->name, std::nullopt, {});
            }
        }
    }
    return true;
}

std::optional<QString> PresenceController::homePose(std::optional<AnimationName> gesture) const
{
    const ClipLibrary* library = cat_.library();
    if (!library) {
        return std::nullopt;
    }
    if (gesture) {
        if (const auto goal = library->goal(rawValue(*gesture), std::nullopt, true); goal && goal->act && goal->act->pose) {
            return goal->act->pose;
        }
        const auto idle = library->goal(rawValue(A::idle), std::nullopt, false);
        return idle ? std::optional(idle->pose) : std::nullopt;
    }
    AnimationName shown = shownAnimation(*context_.snapshot);
    if (shown == A::hop) {
        shown = A::idle;
    }
    CatPoses* poses = posesOf(cat_.renderer());
    const auto goal = library->goal(rawValue(shown), poses ? poses->currentPose() : std::nullopt, false);
    return goal ? std::optional(goal->pose) : std::nullopt;
}

AnimationName PresenceController::shownAnimation(const PetSnapshot& snapshot) const
{
    if (!agentState_ || *agentState_ == A::idle || snapshot.phase != PetPhase::standing) {
        return CatPresentation::visibleAnimation(snapshot);
    }
    const AnimationName state = *agentState_;
    if (state == A::thinking || state == A::waitingApproval || cannotAnswer(state)) {
        return isInWorkingPose(state) ? A::working : state;
    }
    return state;
}

bool PresenceController::isInWorkingPose(AnimationName state) const
{
    CatPoses* poses = posesOf(cat_.renderer());
    const ClipLibrary* library = cat_.library();
    const std::optional<QString> current = poses ? poses->currentPose() : std::nullopt;
    if (!current || !library) {
        return false;
    }
    const auto working = library->goal(rawValue(A::working), std::nullopt, false);
    if (!working || working->pose != *current) {
        return false;
    }
    const auto own = library->goal(rawValue(state), std::nullopt, false);
    return !own || own->pose != working->pose;
}

bool PresenceController::cannotAnswer(AnimationName state) const
{
    if (state != A::confused) {
        return false;
    }
    const ClipLibrary* library = cat_.library();
    if (!library) {
        return true;
    }
    CatPoses* poses = posesOf(cat_.renderer());
    const auto goal = library->goal(rawValue(A::confused), poses ? poses->currentPose() : std::nullopt, true);
    return !goal || !goal->act;
}

void PresenceController::startPresenceOfNewCat()
{
    CatRendering* cat = cat_.renderer();
    presence_ = CatPresence(cat && cat->picture() == CatPicture::full);
    waited_ = 0;
    if (context_.dropBattedScene) {
        context_.dropBattedScene();
    }
    applyAlpha();
}

void PresenceController::noteWhereThePersonPutTheCat(const OverlayFrame& frame)
{
    const PetSnapshot& snapshot = *context_.snapshot;
    if (snapshot.phase == PetPhase::dragged) {
        catAway_ = false;
        carriedByPerson_ = true;
        return;
    }
    // A thrown or falling cat is still on its way; where it comes to rest counts.
    if (carriedByPerson_ && snapshot.phase == PetPhase::standing && snapshot.velocity.x == 0) {
        carriedByPerson_ = false;
        home_ = {snapshot.feet, snapshot.facing};
        setSavedHome(CatHomeRules::home(snapshot.feet, snapshot.facing, frame.screens, context_.displayUUID));
    }
}

void PresenceController::resolveHome(const std::vector<ScreenDesc>& screens, double halfWidth)
{
    home_ = CatHomeRules::resolve(savedHome(), screens, context_.displayUUID, halfWidth);
}

std::optional<CatHome> PresenceController::savedHome() const
{
    const QVariant stored = settings_.value(homeKey);
    if (!stored.isValid()) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    const Result<CatHome> home = CatHome::decode(document.object());
    return home ? std::optional<CatHome>(*home) : std::nullopt;
}

void PresenceController::setSavedHome(const std::optional<CatHome>& home)
{
    if (!home) {
        settings_.remove(homeKey);
        return;
    }
    settings_.setValue(homeKey, QString::fromUtf8(QJsonDocument(home->toJson()).toJson(QJsonDocument::Compact)));
}

void PresenceController::applyAlpha()
{
    CatRendering* cat = cat_.renderer();
    if (cat && cat->hostAlpha() != presence_.alpha) {
        cat->setHostAlpha(presence_.alpha);
    }
}

} // namespace nemi
