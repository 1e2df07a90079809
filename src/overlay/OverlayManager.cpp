#include "overlay/OverlayManager.h"

#include "core/clips/ClipLibrary.h"
#include "core/pet/PetPhase.h"
#include "overlay/BaseEngineConfig.h"
#include "overlay/CatStage.h"
#include "overlay/CatSlot.h"
#include "overlay/EngineInputs.h"
#include "overlay/FileChoreography.h"
#include "overlay/FlightHosts.h"
#include "overlay/HitTesting.h"
#include "overlay/MotionTuning.h"
#include "overlay/OverlayLog.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/PointerMotion.h"
#include "overlay/PresenceController.h"
#include "overlay/ScreenMapping.h"
#include "overlay/StrikeDirector.h"
#include "overlay/StrikeGround.h"
#include "platform/Compositor.h"
#include "platform/ReducedMotion.h"
#include "platform/SettingsStore.h"
#include "platform/UserSettings.h"
#include "platform/WindowShaper.h"
#include "tools/ComputerActivity.h"


#include <random>

namespace nemi {

OverlayManager::OverlayManager(Environment environment, SettingsStore& preferences)
    : env_(std::move(environment))
    , preferences_(preferences)
    , catSizeStep_(preferences_.catSize())
    , frameScreens_(env_.screens())
    , driver_(makeEngine(frameScreens_), BaseEngineConfig::stepper(), BaseEngineConfig::dragFollow())
    , windows_(*env_.shaper, env_.compositor, env_.pictureWindows, env_.drawnRegions, this)
    , cat_(env_.makeRenderer, [this](const QString& why) { catFailedToLoad(why); })
    , pacing_({.runsClock = env_.runsClock,
                  .makeDisplayLink = env_.makeDisplayLink,
                  .powerMode = env_.powerMode,
                  .eventClock = env_.eventClock},
          [this](double now, double dt) { tick(now, dt); })
    , screenChanges_([this] { rebuild(); })
{
    WindowScanner::Hooks hooks;
    hooks.screens = [this] {
        frameScreens_ = env_.screens();
        return frameScreens_;
    };
    hooks.feet = [this] { return driver_.engine().snapshot().feet; };
    hooks.minStandWidth = [this] { return driver_.engine().config().minStandWidth(); };
    hooks.applyVisibility = [this](const std::vector<ScreenDesc>& screens) {
        windows_.applyFullscreenVisibility(screens, [this](std::int64_t id) { return scanner_->feed().isHidden(id); });
    };
    hooks.pauseClock = [this](bool paused) { pacing_.setPaused(paused); };
    hooks.hide = [this] {
        driver_.dropCarry();
        vanishCat();
        strikes_->cancelAll(StrikeOutcome::unsupported);
    };
    hooks.show = [this] { present(); };
    scanner_ = std::make_unique<WindowScanner>(env_.windowScan, *env_.timers,
        env_.eventClock, std::move(hooks));
    frameSurfaces_ = &scanner_->feed().surfaces(frameScreens_);

    makeChoreography();
    makePresence();
    stage_ = std::make_unique<CatStage>(windows_, cat_, driver_, *presence_, env_.eventClock);
    makeLife();
    applyMotionTuning();
    resolveHome();
    driver_.engine().stand(presence_->home().feet, presence_->home().facing);

    // The first scan runs here, so the first frame already knows the window tops.
    scanner_->scanNow(frameScreens_);
    frameSurfaces_ = &scanner_->feed().surfaces(frameScreens_);

    rebuild();
    installRenderer();

    hitTesting_ = std::make_unique<HitTesting>([this] { return stage_->catFrame(); },
        [this](bool ignores) { windows_.applyClickThrough(ignores); }, env_.pointerLocation, env_.pointerMotion());
    hitTesting_->onPointerNearCat = [this] { pacing_.notePointerNearCat(); };
    hitTesting_->wakeMargin = 120 * physicsScale(catSizeStep_);

    if (env_.computerActivity) {
        WindowShaper& shaper = *env_.shaper;
        // The step's input follows at once, from another connection: the
        // windows must already let it through.
        activityToken_ = env_.computerActivity->observe(
            [this, &shaper] {
                strikes_->computerActionBegan();
                shaper.sync();
            },
            [this] { strikes_->computerActionEnded(); });
    }
    present();
    startClock();
}

OverlayManager::~OverlayManager()
{
    if (env_.computerActivity) {
        env_.computerActivity->forget(activityToken_);
    }
    // A scan still running would hand its result to a manager being torn down.
    scanner_.reset();
    pacing_.stop();
    // The file tools' strikes still waiting are answered as the director
    // goes; without the choreography they only answer, and ask nothing of
    // the presence, which goes first.
    choreography_.reset();
    presence_.reset();
    strikes_.reset();
    cat_.release();
    hitTesting_.reset();
}

PetEngine OverlayManager::makeEngine(const std::vector<ScreenDesc>& screens)
{
    Vec2 start{500, 100};
    if (const auto primary = CatHomeRules::primary(screens)) {
        const Rect& visible = primary->visibleFrame;
        start = {visible.x + visible.w / 2, visible.y};
    }
    return PetEngine(BaseEngineConfig::petConfig(), start, screens, 1);
}

void OverlayManager::rebuild()
{
    driver_.dropCarry();
    frameScreens_ = env_.screens();

    strikes_->cancelAll(StrikeOutcome::unsupported);
    if (CatActs* acts = actsOf(cat_.renderer()); acts && acts->isPlayingOneShot()) {
        acts->cancelAct();
    }
    windows_.rebuild(*this);
    applyFullscreenVisibility();
    screenChanges_.watchScreens();

    resolveHome();
    if (!presence_->catAway() && !strikes_->running() && !isPhysical(driver_.engine().snapshot().phase)) {
        driver_.engine().stand(presence_->home().feet, presence_->home().facing, frameScreens_);
    }
    if (cat_.renderer() && windows_.decodeScale() != cat_.backingScale()) {
        reloadCat();
    }
    present();
    if (hitTesting_) {
        hitTesting_->refresh(false);
    }
}

void OverlayManager::windowsClosing()
{
    driver_.dropPointer();
    if (hitTesting_) {
        hitTesting_->capturesMouse = false;
    }
    // The renderer keeps its view across the windows it is shown in.
    if (cat_.renderer() && cat_.renderer()->hostView()) {
        cat_.renderer()->hostView()->setParent(nullptr);
    }
}

// The cat stays where it is, shown in the new windows.
void OverlayManager::windowsRenewed()
{
    applyFullscreenVisibility();
    present();
    if (hitTesting_) {
        hitTesting_->refresh(false);
    }
}

void OverlayManager::applyFullscreenVisibility()
{
    windows_.applyFullscreenVisibility(
        frameScreens_, [this](std::int64_t id) { return scanner_->feed().isHidden(id); });
}

void OverlayManager::startClock()
{
    if (CatRendering* cat = cat_.renderer()) {
        pacing_.start(cat->hostView());
    }
}

void OverlayManager::tick(double now, double dt)
{
    // The screens are read again when Qt reports a change (the rebuild), not every frame.
    const std::vector<ScreenDesc>& screens = frameScreens_;

    takeReadyCat();
    scanner_->scanIfDue(now, screens, life_->letsTheScanRest(frameAt(now, 0, {})));
    if (scanner_->covers(driver_.engine().snapshot().feet, screens)) {
        driver_.dropCarry();
        scanner_->setHidden(true);
        return;
    }
    if (scanner_->isHidden()) {
        scanner_->setHidden(false);
    }
    const OverlayWindows::ShapeHold oneShape(windows_);

    const Vec2 pointer = hitTesting_ ? hitTesting_->pointer() : env_.pointerLocation();
    frameSurfaces_ = &scanner_->feed().surfaces(screens);
    OverlayFrame frame = frameAt(now, dt, pointer);
    presence_->dropStaleAgentState();
    strikes_->advance(now);
    presence_->advance(frame);
    frame.alpha = presence_->presence().alpha;

    EngineInput input = EngineInputs::of(frame, capabilities(), cat_.renderer(), gaitHold_, catSizeStep_);
    input.hitRect = stage_->catFrame();
    input.reach = EngineInputs::reachOf(stage_->catFrame(), driver_.displayFeet());
    input.holdsStill = strikes_->running() || choreography_->battedScene() || presence_->agentState();
    driver_.advance(input, dt, frame.surfaces, frame.screens);
    if (driver_.tapped() && onTap_) {
        onTap_();
    }
    presence_->noteWhereThePersonPutTheCat(frame);
    life_->advance(frame);

    // The hit region follows once, below, where the cat has advanced.
    showCat();

    // Before the cat: a cat drawn into a window of its own draws the icons beneath it too.
    if (FileFlights* flights = choreography_->madeFlights(); flights && flights->moving()) {
        flights->draw(now);
    }
    if (CatRendering* cat = cat_.renderer()) {
        cat->advance(dt);
        cat->render(now);
    }

    updateHitRegion();
    if (hitTesting_) {
        hitTesting_->refresh(false, frame.pointer);
    }
    frameRate(frame);
}

OverlayFrame OverlayManager::frameAt(double now, double dt, Vec2 pointer) const
{
    return {.now = now,
        .dt = dt,
        .screens = frameScreens_,
        .surfaces = *frameSurfaces_,
        .pointer = pointer,
        .pointerDown = driver_.pointerDown(),
        .alpha = presence_->presence().alpha,
        .paused = paused_,
        .chatOpen = chatOpen_,
        .catFrame = stage_->catFrame(),
        .workWindows = env_.workWindows ? env_.workWindows() : std::vector<Rect>{}};
}

void OverlayManager::frameRate(const OverlayFrame& frame)
{
    const CatGait* gait = gaitOf(cat_.renderer());
    const FileFlights* flights = choreography_->madeFlights();
    pacing_.pace(driver_.engine().snapshot(), frame, displayMaxRate(), gait && gait->isHurrying(),
        flights && flights->moving());
}

int OverlayManager::displayMaxRate() const
{
    const OverlayWindow* window = windows_.containing(driver_.engine().snapshot().feet);
    return window ? window->maxRefreshRate() : 60;
}

void OverlayManager::applyMotionTuning()
{
    MotionTuning::of(catSizeStep_, cat_.tuning(), preferences_.motionSettings()).applyTo(driver_.engine());
}

void OverlayManager::setCatSize(CatSize size)
{
    UserSettings::catSize.write(preferences_.defaults(), size);
    if (catSizeStep_ == size) {
        return;
    }
    catSizeStep_ = size;
    if (hitTesting_) {
        hitTesting_->wakeMargin = 120 * physicsScale(size);
    }
    reloadCat();
}

// Presentation.

void OverlayManager::present()
{
    showCat();
    updateHitRegion();
}

void OverlayManager::showCat()
{
    driver_.adoptExternalChanges();
    if (!scanner_->isHidden()) {
        stage_->show(*frameSurfaces_);
    }
}

void OverlayManager::installRenderer()
{
    cat_.install(height(catSizeStep_), windows_.decodeScale(), physicsScale(catSizeStep_));
    catInstalled();
}

// A new cat starts its rest life, tunes the engine to its pack and fades in.
void OverlayManager::catInstalled()
{
    life_->start();
    applyMotionTuning();
    presence_->startPresenceOfNewCat();
}

void OverlayManager::catFailedToLoad(const QString& why)
{
    pacing_.stop();
    cat_.fallBack(physicsScale(catSizeStep_), why);
    catInstalled();
    present();
    startClock();
}

void OverlayManager::reloadCat(CatSlot::Replaced replaced)
{
    if (cat_.replace(height(catSizeStep_), windows_.decodeScale(), physicsScale(catSizeStep_), std::move(replaced))) {
        catReplaced();
    }
}

void OverlayManager::catReplaced()
{
    pacing_.stop();
    catInstalled();
    present();
    startClock();
}

void OverlayManager::takeReadyCat()
{
    // The frame clock goes with the cat it paces, so not in its own frame.
    if (!cat_.waitingIsReady() || switchQueued_) {
        return;
    }
    switchQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            switchQueued_ = false;
            if (cat_.waitingIsReady()) {
                cat_.takeWaiting();
                catReplaced();
            }
        },
        Qt::QueuedConnection);
}

void OverlayManager::clipsDecodeAgain()
{
    if (cat_.standsInForUndecoded()) {
        reloadCat();
    }
}

void OverlayManager::vanishCat()
{
    stage_->vanish();
    if (hitTesting_) {
        hitTesting_->reapply();
    }
}

// Pointer, hit region and hiding.

void OverlayManager::overlayMouseDown(Vec2 location)
{
    driver_.press(location, env_.eventClock());
    pacing_.wake(pacing_.fastestRate(displayMaxRate()));
    if (hitTesting_) {
        hitTesting_->capturesMouse = true;
    }
    requestAnimation(std::nullopt, 0);
}

void OverlayManager::overlayMouseDragged(Vec2 location)
{
    driver_.drag(location, env_.eventClock());
}

void OverlayManager::overlayMouseUp(Vec2 location)
{
    driver_.release(location, env_.eventClock());
    if (hitTesting_) {
        hitTesting_->capturesMouse = false;
        hitTesting_->refresh(false);
    }
}

void OverlayManager::updateHitRegion()
{
    if (!scanner_->isHidden() && stage_->followFrame() && hitTesting_) {
        hitTesting_->reapply();
    }
}

void OverlayManager::showAnimation(AnimationName animation, double seconds)
{
    requestAnimation(animation, env_.eventClock() + seconds);
    present();
}

void OverlayManager::setFacing(Facing facing)
{
    driver_.engine().setFacing(facing);
    present();
}

// Presence and paw strikes.

void OverlayManager::makePresence()
{
    StrikeDirector::Context strike;
    strike.mayBegin = [this] {
        return !paused_ && !scanner_->isHidden() && !scanner_->covers(driver_.engine().snapshot().feet, frameScreens_);
    };
    strike.toDesktop = [](QPointF at) { return ScreenMapping::toDesktop(at, ScreenMapping::primaryHeight()); };
    // The ground reads the presence, made below, for the home.
    strike.request = [this](Vec2 target) { return strikeGround_->request(target); };
    strike.snapshot = &driver_.engine().snapshot();
    strike.drawn = &driver_.drawnSnapshot();
    strike.standAway = [this](Vec2 feet, Facing facing) {
        driver_.engine().stand(feet, facing);
        presence_->setCatAway();
    };
    strike.beginPassThrough = [this] {
        if (hitTesting_) {
            hitTesting_->beginPassThrough();
        }
    };
    strike.endPassThrough = [this] {
        if (hitTesting_) {
            hitTesting_->endPassThrough();
        }
    };
    strike.announcer = env_.announcer;
    strike.onBegin = [this] { choreography_->scene().drop(); };
    strike.onCancel = [this](std::optional<int> id) {
        id ? choreography_->scene().dropFor(*id) : choreography_->scene().drop();
    };
    strikes_ = std::make_unique<StrikeDirector>(cat_, std::move(strike));

    PresenceController::Context presence;
    presence.snapshot = &driver_.engine().snapshot();
    presence.stand = [this](Vec2 feet, Facing facing) { driver_.engine().stand(feet, facing); };
    presence.reducesMotion = [this] { return env_.reducedMotion && env_.reducedMotion->reducesMotion(); };
    presence.eventClock = env_.eventClock;
    presence.displayUUID = env_.displayUUID;
    presence.boxAt = [this](Vec2 feet) { return stage_->boxAt(feet); };
    presence.battedSceneOpen = [this] { return choreography_->battedScene().has_value(); };
    presence.endBattedScene = [this] { choreography_->endSceneIfOver(presence_->presence().alpha <= 0); };
    presence.dropBattedScene = [this] { choreography_->scene().drop(); };
    presence_ = std::make_unique<PresenceController>(cat_, std::move(presence), *strikes_, preferences_.defaults(),
        *env_.timers);
    strikeGround_ = std::make_unique<StrikeGround>(StrikeGround::Readings{.presence = *presence_,
        .screens = frameScreens_,
        .feed = scanner_->feed(),
        .engine = driver_.engine(),
        .size = catSizeStep_,
        .panels = env_.panelFrames});
}

void OverlayManager::makeLife()
{
    RestLife::Context life;
    life.engine = &driver_.engine();
    life.requestedAnimation = [this] { return stage_->animation().until() > env_.eventClock(); };
    life.localTime = env_.localTime ? env_.localTime : [] { return QDateTime::currentDateTime(); };
    std::uint64_t seed = env_.lifeSeed.value_or(0);
    while (seed == 0) {
        seed = std::random_device{}() * 0x100000000ULL + std::random_device{}();
    }
    life_ = std::make_unique<RestLife>(cat_, *strikes_, *presence_, std::move(life), seed);
}

// The file tools' choreography.

void OverlayManager::makeChoreography()
{
    FileChoreography::Context context;
    context.submit = [this](PendingStrike pending) { return strikes_->submit(std::move(pending)); };
    context.releasePress = [this](int strike) { strikes_->releasePress(strike); };
    context.mayPushAside = [this] {
        return !isPhysical(driver_.engine().snapshot().phase) && presence_->presence().alpha >= 1
            && !presence_->catAway();
    };
    context.snapshot = &driver_.engine().snapshot();
    context.mainScreen = [this] {
        const auto primary = CatHomeRules::primary(frameScreens_);
        return primary ? std::optional(primary->frame) : std::nullopt;
    };
    context.show = [this](AnimationName animation, double until) {
        requestAnimation(animation, until);
        present();
    };
    // Asked at the first flight, when the stage is there.
    context.flightProviders = [this] {
        return FlightHosts::providers(
            windows_, frameScreens_, *stage_, *env_.timers, env_.reducedMotion, env_.eventClock);
    };
    context.now = env_.eventClock;
    choreography_ = std::make_unique<FileChoreography>(cat_, std::move(context));
}

} // namespace nemi
