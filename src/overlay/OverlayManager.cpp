#include "overlay/OverlayManager.h"

#include "core/frames/SpritePlacement.h"
#include "core/pet/PetPhase.h"
#include "overlay/BaseEngineConfig.h"
#include "overlay/CatPresentation.h"
#include "overlay/DesktopPointer.h"
#include "overlay/FrameClock.h"
#include "overlay/FrameRatePolicy.h"
#include "overlay/HitTesting.h"
#include "overlay/MediaTime.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/PlaceholderCatRenderer.h"
#include "overlay/ScreenMapping.h"
#include "overlay/TimerDisplayLink.h"
#include "overlay/linux/X11PointerMotion.h"
#include "platform/PowerMode.h"
#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

Q_LOGGING_CATEGORY(overlayLog, "nemi.overlay")

// Seconds between window scans while the cat is active, and while it rests.
constexpr double scanInterval = 0.098;
constexpr double restfulScanInterval = 0.498;
// Seconds a pointer near the cat keeps the frame rate up.
constexpr double pointerWake = 1.0;
// Seconds beyond its time a requested animation may last while a one-shot plays.
constexpr double requestedGrace = 8;
// Points around the cat in which a neighbouring window draws a copy of it.
constexpr double mirrorMargin = 16;
// Points within which an overlay window's origin belongs to a screen.
constexpr double screenOriginTolerance = 1;
constexpr int hiddenPollMs = 500;

OverlayManager::Environment withDefaults(OverlayManager::Environment env)
{
    if (!env.screens) {
        env.screens = [] { return ScreenMapping::screens(); };
    }
    if (!env.pointerLocation) {
        env.pointerLocation = desktopPointerLocation;
    }
    if (!env.eventClock) {
        env.eventClock = mediaTime;
    }
    if (!env.displayUUID) {
        env.displayUUID = [](std::int64_t id) { return ScreenMapping::identity(id); };
    }
    if (!env.makeDisplayLink) {
        env.makeDisplayLink = [](QWidget* view) { return std::make_unique<TimerDisplayLink>(view); };
    }
    if (!env.pointerMotion) {
        env.pointerMotion = []() -> std::unique_ptr<PointerMotion> { return X11PointerMotion::open(); };
    }
    return env;
}

bool intersects(const Rect& a, const Rect& b)
{
    if (!(a.w > 0) || !(a.h > 0) || !(b.w > 0) || !(b.h > 0)) {
        return false;
    }
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

Rect configBox(Vec2 feet, const PetConfig& config)
{
    return {feet.x - config.catWidth / 2, feet.y, config.catWidth, config.catHeight};
}

} // namespace

OverlayManager::OverlayManager(Environment environment, SettingsStore& preferences)
    : env_(withDefaults(std::move(environment)))
    , frameScreens_(env_.screens())
    , engine_(makeEngine(frameScreens_))
    , stepper_(BaseEngineConfig::stepper())
    , follow_(BaseEngineConfig::dragFollow())
    , preferences_(preferences)
    , catSizeStep_(preferences_.catSize())
{
    scanQueue_.setObjectName(QStringLiteral("com.nemi.store.window-scan"));
    scanQueue_.setMaxThreadCount(1);

    Scheduler& scheduler = engine_.scheduler();
    scheduler.minHold = 1.0;
    scheduler.maxHold = 2.6;
    scheduler.sleepAfterIdle = 3600;
    previousSnapshot_ = latestSnapshot_ = drawnSnapshot_ = engine_.snapshot();
    displayFeet_ = drawnSnapshot_.feet;

    applyMotionConfig();
    resolveHome();
    engine_.stand(home_.feet, home_.facing);

    // The first scan runs here, so the first frame already stands on window tops.
    feed_.take(env_.windowScan ? env_.windowScan(frameScreens_, minStandWidth()) : WindowPoll{});
    lastScan_ = env_.eventClock();
    frameSurfaces_ = feed_.surfaces(frameScreens_);

    rebuild();
    installRenderer();

    engine_.setOnTap([this] {
        if (onTap) {
            onTap();
        }
    });
    hitTesting_ = std::make_unique<HitTesting>([this] { return catFrame_; },
        [this](bool ignores) { applyClickThrough(ignores); }, env_.pointerLocation, env_.pointerMotion());
    hitTesting_->onPointerNearCat = [this] {
        pointerWakeUntil_ = env_.eventClock() + pointerWake;
        wakeClock(60);
    };
    hitTesting_->wakeMargin = 120 * physicsScale(catSizeStep_);

    observeScreens();
    present();
    startClock();
}

OverlayManager::~OverlayManager()
{
    // A scan still running would hand its result to a manager being torn down.
    scanQueue_.waitForDone();
    stopClock();
    hiddenPoll_.reset();
    if (cat_) {
        cat_->detach();
        cat_.reset();
    }
    hitTesting_.reset();
    windows_.clear();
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

void OverlayManager::observeScreens()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        return;
    }
    connect(app, &QGuiApplication::screenAdded, this, &OverlayManager::scheduleRebuild);
    connect(app, &QGuiApplication::screenRemoved, this, &OverlayManager::scheduleRebuild);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &OverlayManager::scheduleRebuild);
}

void OverlayManager::rebuild()
{
    stepper_.reset();
    frameScreens_ = env_.screens();

    pointerEvents_.clear();
    pointerDown_ = false;
    if (hitTesting_) {
        hitTesting_->capturesMouse = false;
    }
    if (cat_ && cat_->isPlayingOneShot()) {
        cat_->cancelAct();
    }

    // The renderer keeps its view across the windows it is shown in.
    if (cat_ && cat_->hostView()) {
        cat_->hostView()->setParent(nullptr);
    }
    windows_.clear();
    for (QScreen* screen : QGuiApplication::screens()) {
        auto window = std::make_unique<OverlayWindow>(screen);
        window->overlayView().setInteraction(this);
        window->overlayView().setPointerLocation(env_.pointerLocation);
        connect(screen, &QScreen::geometryChanged, this, &OverlayManager::scheduleRebuild, Qt::UniqueConnection);
        connect(screen, &QScreen::availableGeometryChanged, this, &OverlayManager::scheduleRebuild,
            Qt::UniqueConnection);
        windows_.push_back(std::move(window));
    }
    clickHosts_.clear();
    applyFullscreenVisibility(frameScreens_);

    resolveHome();
    if (!isPhysical(engine_.snapshot().phase)) {
        engine_.stand(home_.feet, home_.facing, frameScreens_);
    }
    if (cat_ && decodeScale() != decodedAtScale_) {
        reloadCat();
    }
    present();
    if (hitTesting_) {
        hitTesting_->refresh(false);
    }
}

// Screens change in bursts (a monitor plugged in moves the others, and a
// removed screen is still listed while its signal runs); one rebuild after
// the burst is enough.
void OverlayManager::scheduleRebuild()
{
    if (rebuildPending_) {
        return;
    }
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        rebuild();
    });
}

void OverlayManager::startClock()
{
    if (!env_.runsClock || !cat_) {
        return;
    }
    clock_ = std::make_unique<FrameClock>(
        env_.makeDisplayLink(cat_->hostView()), [this](double now, double dt) { tick(now, dt); });
    clock_->setRate(governor_.rate);
}

void OverlayManager::stopClock()
{
    if (clock_) {
        clock_->invalidate();
        clock_.reset();
    }
}

void OverlayManager::tick(double now, double dt)
{
    const std::vector<ScreenDesc> screens = env_.screens();
    frameScreens_ = screens;

    if (!scanInFlight_) {
        const double interval = scansRestfully() ? restfulScanInterval : scanInterval;
        if (!lastScan_ || now - *lastScan_ >= interval) {
            startScan(screens);
        }
    }

    if (feetOnHiddenScreen()) {
        stepper_.reset();
        setHidden(true);
        return;
    }
    if (hiddenPoll_) {
        if (clock_) {
            clock_->setPaused(false);
        }
        hiddenPoll_.reset();
        present();
    }

    const Vec2 pointer = env_.pointerLocation();
    frameSurfaces_ = feed_.surfaces(screens);

    EngineInput input;
    input.pointer = pointer;
    input.pointerDown = pointerDown_;
    input.paused = isPaused || presence_.alpha <= 0;
    input.now = now;
    input.capabilities = capabilities();
    const GaitReadiness held = heldReadiness(now);
    input.gaitReadiness = {held.ready, held.timeUntilReady, held.allowedSpeed,
        (cat_ ? cat_->carriedSpeed() : 0) * multiplier(catSizeStep_)};
    input.hitRect = catFrame_;
    input.seated = cat_ ? cat_->showsSeated() : true;

    adoptExternalChanges();

    const StepPlan plan = stepper_.advance(dt);
    lastPlan_ = plan;
    // A frame too short for a step leaves the events queued for the next one.
    if (plan.count >= 1) {
        for (const EngineInput& stepInput : stepInputs(input, plan.count, stepper_.step(), pointerEvents_.takeAll())) {
            previousSnapshot_ = latestSnapshot_;
            latestSnapshot_ = engine_.step(stepper_.step(), frameSurfaces_, screens, stepInput);
        }
    }
    drawnSnapshot_ = FixedStepper::interpolate(previousSnapshot_, latestSnapshot_, plan.alpha);
    displayFeet_ =
        follow_.advance(dt, drawnSnapshot_.phase == PetPhase::dragged, drawnSnapshot_.feet, plan.count > 0);

    present();

    if (cat_) {
        cat_->advance(dt);
        cat_->render(now);
        if (cat_->hostAlpha() != presence_.alpha) {
            cat_->setHostAlpha(presence_.alpha);
        }
    }

    updateHitRegion();
    if (hitTesting_) {
        hitTesting_->refresh(false, pointer);
    }

    if (clock_) {
        const PetSnapshot& snapshot = engine_.snapshot();
        const OverlayWindow* window = windowContaining(snapshot.feet);
        FrameRatePolicy::Inputs inputs;
        inputs.phase = snapshot.phase;
        inputs.locomotion = snapshot.locomotion;
        inputs.speed = snapshot.velocity.length();
        inputs.jumping = snapshot.jump.has_value();
        inputs.lowPower = env_.powerMode && env_.powerMode->isLowPowerMode();
        inputs.pointerDown = pointerDown_;
        inputs.pointerAwake = env_.eventClock() < pointerWakeUntil_;
        inputs.displayMaxRate = window ? window->maxRefreshRate() : 60;
        inputs.fading = presence_.alpha > 0 && presence_.alpha < 1;
        inputs.hurrying = cat_ && cat_->isHurrying();
        clock_->setRate(governor_.update(FrameRatePolicy::rate(inputs), now));
    }
}

std::vector<EngineInput> OverlayManager::stepInputs(
    const EngineInput& frame, std::int64_t count, double step, std::vector<PointerEvent> events)
{
    std::vector<EngineInput> inputs;
    inputs.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t k = 0; k < count; ++k) {
        EngineInput input = frame;
        input.now = frame.now - step * static_cast<double>(count - 1 - k);
        input.pointerEvents = k == 0 ? std::move(events) : std::vector<PointerEvent>{};
        inputs.push_back(std::move(input));
    }
    return inputs;
}

GaitReadiness OverlayManager::heldReadiness(double now)
{
    if (!cat_ || !cat_->holdsGait()) {
        gaitHoldSince_.reset();
        gaitHoldBudget_.reset();
        return GaitReadiness::unrestricted();
    }
    if (!gaitHoldSince_) {
        gaitHoldSince_ = now;
    }
    const GaitReadiness readiness = cat_->gaitReadiness();
    if (!gaitHoldBudget_) {
        const double budget = std::min(std::max(readiness.timeUntilReady + 1.5, 3.0), 12.0);
        gaitHoldBudget_ = std::isnan(budget) ? 12.0 : budget;
    }
    if (now - *gaitHoldSince_ >= *gaitHoldBudget_) {
        return GaitReadiness::unrestricted();
    }
    return readiness;
}

void OverlayManager::adoptExternalChanges()
{
    if (engine_.snapshot() == latestSnapshot_) {
        return;
    }
    previousSnapshot_ = latestSnapshot_ = drawnSnapshot_ = engine_.snapshot();
    follow_.reset();
    displayFeet_ = drawnSnapshot_.feet;
}

MotionCapabilities OverlayManager::capabilities() const
{
    const bool hopsAround = preferences_.flag(QStringLiteral("hopAround"));
    if (!catLibrary_) {
        return {false, false, true, false, hopsAround, true, true};
    }
    return catLibrary_->motionCapabilities(hopsAround, failedClips_ ? failedClips_() : ClipLibrary::ClipNames{});
}

std::optional<double> OverlayManager::stopCarry(const std::optional<ClipLibrary>& library)
{
    if (!library) {
        return std::nullopt;
    }
    const std::optional<ClipGoal> walk = library->goal(QStringLiteral("walk"), std::nullopt, false);
    const std::optional<ClipGoal> idle = library->goal(QStringLiteral("idle"), std::nullopt, false);
    if (!walk || !idle || walk->pose == idle->pose) {
        return std::nullopt;
    }
    return library->stopCarry(walk->pose, idle->pose);
}

double OverlayManager::decodeScale() const
{
    std::vector<double> scales;
    scales.reserve(windows_.size());
    for (const auto& window : windows_) {
        scales.push_back(window->devicePixelRatioF());
    }
    return SpritePlacement::decodeScale(scales, 2);
}

void OverlayManager::applyMotionConfig()
{
    const double factor = physicsScale(catSizeStep_);
    const double sizeMultiplier = multiplier(catSizeStep_);
    PetConfig config = BaseEngineConfig::petConfig().scaled(factor);
    if (shotWalkSpeed_) {
        config.walkSpeed = std::clamp(*shotWalkSpeed_, 40.0, 200.0) * sizeMultiplier;
    }
    if (shotRunSpeed_) {
        config.runSpeed = std::clamp(*shotRunSpeed_, 120.0, 600.0) * sizeMultiplier;
    }
    config.stopCarry = shotStop_ && *shotStop_ >= 0 ? std::min(*shotStop_, 600.0) * sizeMultiplier : 0;
    if (shotWait_) {
        config.footfallWait = std::clamp(*shotWait_, 0.0, 2.0);
    }
    config.releaseMode = preferences_.flag(QStringLiteral("tossCat")) ? ReleaseMode::toss : ReleaseMode::stay;
    config.roams = preferences_.flag(QStringLiteral("roams"));
    engine_.config() = config;
}

void OverlayManager::setCatSize(CatSize size)
{
    preferences_.defaults().setValue(QStringLiteral("catSize"), multiplier(size));
    if (catSizeStep_ == size) {
        return;
    }
    catSizeStep_ = size;
    if (hitTesting_) {
        hitTesting_->wakeMargin = 120 * physicsScale(size);
    }
    reloadCat();
    applyMotionConfig();
}

std::optional<CatHome> OverlayManager::savedHome() const
{
    const QVariant stored = preferences_.defaults().value(QStringLiteral("nemi.catHome"));
    if (!stored.isValid()) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    const Result<CatHome> home = CatHome::decode(document.object());
    return home ? std::optional<CatHome>(*home) : std::nullopt;
}

void OverlayManager::resolveHome()
{
    home_ = CatHomeRules::resolve(savedHome(), frameScreens_, env_.displayUUID, engine_.config().catWidth / 2);
}

// Presentation.

void OverlayManager::present()
{
    adoptExternalChanges();
    if (hiddenPoll_) {
        return;
    }
    const PetSnapshot& snap = drawnSnapshot_;
    const Vec2 feet = displayFeet_;
    catFrame_ = cat_ ? cat_->globalHitbox(feet) : configBox(feet, engine_.config());

    OverlayWindow* host = cat_ ? windowContaining(feet) : nullptr;
    if (cat_ && host) {
        OverlayView& view = host->overlayView();
        cat_->attach(view);
        const double t = env_.eventClock();
        const bool requested = !isPhysical(snap.phase) && debugAnimation
            && (t < debugUntil || (t < debugUntil + requestedGrace && cat_->isPlayingOneShot()));
        AnimationName animation = requested ? *debugAnimation : CatPresentation::visibleAnimation(snap);
        if (animation == AnimationName::hop) {
            animation = AnimationName::idle;
        }
        if (presence_.phase() == CatPresence::Phase::fadingOut && lastAnimation_) {
            animation = *lastAnimation_;
        }
        lastAnimation_ = animation;
        cat_->show(animation, snap.facing, view.toView(feet), CatPresentation::catMotion(snap, engine_.config(), false),
            CatPresentation::requestClass(animation, requested));

        std::vector<CatMirrorPlacement> mirrors;
        if (presence_.alpha >= 1) {
            const Rect around = catFrame_.inset(-mirrorMargin, -mirrorMargin);
            std::vector<Rect> frames;
            frames.reserve(windows_.size());
            for (const auto& window : windows_) {
                frames.push_back(window->overlayView().frameGlobal());
            }
            for (const std::size_t i : overlappingWindows(around, frames)) {
                if (windows_[i].get() != host) {
                    OverlayView& other = windows_[i]->overlayView();
                    mirrors.push_back({&other, other.toView(feet)});
                }
            }
        }
        cat_->mirror(mirrors);
    }

    for (const auto& window : windows_) {
        OverlayView& view = window->overlayView();
        if (view.debugSurfaces() != frameSurfaces_) {
            view.setDebugSurfaces(frameSurfaces_);
        }
        view.setShowsDebugSurfaces(showsDebugSurfaces);
        if (cat_ && !catIsPlaceholder_) {
            view.setShowsPlaceholder(false);
        }
    }
    updateHitRegion();
}

void OverlayManager::installRenderer()
{
    decodedAtScale_ = decodeScale();
    if (env_.makeRenderer) {
        const std::uint64_t generation = ++rendererGeneration_;
        // A late failure of a renderer that was replaced meanwhile changes nothing.
        auto failed = [manager = QPointer<OverlayManager>(this), generation] {
            QMetaObject::invokeMethod(
                manager,
                [manager, generation] {
                    if (manager && manager->rendererGeneration_ == generation && !manager->catIsPlaceholder_) {
                        manager->catFailedToLoad();
                    }
                },
                Qt::QueuedConnection);
        };
        std::optional<CatInstallation> made =
            env_.makeRenderer(env_.catStore, height(catSizeStep_), decodedAtScale_, std::move(failed));
        if (made && made->renderer) {
            cat_ = std::move(made->renderer);
            catIsPlaceholder_ = false;
            catLibrary_ = std::move(made->library);
            failedClips_ = std::move(made->failedClips);
            Scheduler& scheduler = engine_.scheduler();
            scheduler.minHold = 3.5;
            scheduler.maxHold = 8;
            shotWalkSpeed_ = catLibrary_->manifest().walkSpeed;
            shotRunSpeed_ = catLibrary_->manifest().runSpeed;
            shotStop_ = stopCarry(catLibrary_);
            const std::optional<ClipGoal> walk = catLibrary_->goal(QStringLiteral("walk"), std::nullopt, false);
            shotWait_ = walk ? catLibrary_->footfallWait(walk->pose, 24) : std::nullopt;
            applyMotionConfig();
            return;
        }
    }
    installPlaceholder();
}

void OverlayManager::installPlaceholder()
{
    qCInfo(overlayLog, "VantelPet: no clip library found; showing the placeholder box");
    ++rendererGeneration_;
    cat_ = std::make_unique<PlaceholderCatRenderer>(physicsScale(catSizeStep_));
    catIsPlaceholder_ = true;
    catLibrary_.reset();
    failedClips_ = nullptr;
    shotWalkSpeed_.reset();
    shotRunSpeed_.reset();
    shotStop_.reset();
    shotWait_.reset();
    applyMotionConfig();
}

void OverlayManager::catFailedToLoad()
{
    qCInfo(overlayLog, "VantelPet: the cat's clips could not be decoded; showing the placeholder box");
    stopClock();
    cat_->detach();
    installPlaceholder();
    present();
    startClock();
}

void OverlayManager::reloadCat()
{
    stopClock();
    if (cat_) {
        cat_->detach();
        cat_.reset();
    }
    installRenderer();
    present();
    startClock();
}

void OverlayManager::vanishCat()
{
    if (cat_) {
        cat_->mirror({});
    }
    catFrame_ = {};
    for (const auto& window : windows_) {
        window->overlayView().setCatFrameGlobal({});
    }
    clickHosts_.clear();
    if (hitTesting_) {
        hitTesting_->reapply();
    }
}

// Pointer, hit region and hiding.

void OverlayManager::pushPointerEvent(PointerEventKind kind, Vec2 location)
{
    pointerEvents_.push({kind, location, env_.eventClock()});
}

void OverlayManager::overlayMouseDown(Vec2 location)
{
    pointerDown_ = true;
    pushPointerEvent(PointerEventKind::down, location);
    wakeClock(fastestRate());
    if (hitTesting_) {
        hitTesting_->capturesMouse = true;
    }
    debugAnimation.reset();
    debugUntil = 0;
}

void OverlayManager::overlayMouseDragged(Vec2 location)
{
    pointerDown_ = true;
    pushPointerEvent(PointerEventKind::drag, location);
}

void OverlayManager::overlayMouseUp(Vec2 location)
{
    pointerDown_ = false;
    pushPointerEvent(PointerEventKind::up, location);
    if (hitTesting_) {
        hitTesting_->capturesMouse = false;
        hitTesting_->refresh(false);
    }
}

void OverlayManager::wakeClock(float atLeast)
{
    governor_.wake(atLeast);
    if (clock_) {
        clock_->setRate(governor_.rate);
    }
}

float OverlayManager::fastestRate() const
{
    const bool lowPower = env_.powerMode && env_.powerMode->isLowPowerMode();
    const OverlayWindow* window = windowContaining(engine_.snapshot().feet);
    return FrameRatePolicy::fastRate(window ? window->maxRefreshRate() : 60, lowPower);
}

void OverlayManager::updateHitRegion()
{
    if (hiddenPoll_) {
        return;
    }
    Rect rect;
    if (presence_.alpha > 0) {
        rect = cat_ ? cat_->globalHitbox(displayFeet_) : configBox(displayFeet_, engine_.config());
    }
    catFrame_ = rect;
    std::vector<Rect> frames;
    frames.reserve(windows_.size());
    for (const auto& window : windows_) {
        window->overlayView().setCatFrameGlobal(rect);
        frames.push_back(window->overlayView().frameGlobal());
    }
    std::vector<std::size_t> hosts = overlappingWindows(catFrame_, frames);
    if (hosts != clickHosts_) {
        clickHosts_ = std::move(hosts);
        if (hitTesting_) {
            hitTesting_->reapply();
        }
    }
}

void OverlayManager::applyClickThrough(bool ignores)
{
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        const bool hosts = std::find(clickHosts_.begin(), clickHosts_.end(), i) != clickHosts_.end();
        windows_[i]->setIgnoresMouseEvents(ignores || !hosts);
    }
}

void OverlayManager::setHidden(bool hidden)
{
    if (clock_) {
        clock_->setPaused(hidden);
    }
    if (!hidden) {
        if (hiddenPoll_) {
            hiddenPoll_.reset();
            present();
        }
        return;
    }
    if (hiddenPoll_) {
        return;
    }
    stepper_.reset();
    vanishCat();
    hiddenPoll_ = std::make_unique<QTimer>();
    hiddenPoll_->setInterval(hiddenPollMs);
    connect(hiddenPoll_.get(), &QTimer::timeout, this, [this] {
        frameScreens_ = env_.screens();
        startScan(frameScreens_);
    });
    hiddenPoll_->start();
}

// Window scans.

bool OverlayManager::scansRestfully() const
{
    return isPaused || presence_.alpha <= 0 || engine_.snapshot().personality == PersonalityState::sleep;
}

double OverlayManager::minStandWidth() const
{
    return engine_.config().minStandWidth();
}

void OverlayManager::startScan(const std::vector<ScreenDesc>& screens)
{
    if (scanInFlight_) {
        return;
    }
    lastScan_ = env_.eventClock();
    if (!env_.windowScan) {
        // Nothing to read off the main thread: no windows, nothing covered.
        finishScan({});
        return;
    }
    scanInFlight_ = true;
    scanQueue_.start([this, scan = env_.windowScan, screens, width = minStandWidth()] {
        WindowPoll poll = scan(screens, width);
        // Dropped by Qt when the manager is gone by the time it arrives.
        QMetaObject::invokeMethod(
            this, [this, poll = std::move(poll)] { finishScan(poll); }, Qt::QueuedConnection);
    });
}

void OverlayManager::finishScan(const WindowPoll& poll)
{
    scanInFlight_ = false;
    feed_.take(poll);
    const double now = env_.eventClock();
    if (!lastVisibility_ || lastVisibility_->first != poll.hiddenScreenIDs || now - lastVisibility_->second >= 1.0) {
        lastVisibility_ = std::pair{poll.hiddenScreenIDs, now};
        applyFullscreenVisibility(frameScreens_);
    }
    if (feetOnHiddenScreen()) {
        setHidden(true);
        return;
    }
    if (hiddenPoll_) {
        setHidden(false);
    }
}

bool OverlayManager::feetOnHiddenScreen() const
{
    const Vec2 feet = engine_.snapshot().feet;
    return std::any_of(frameScreens_.begin(), frameScreens_.end(),
        [&](const ScreenDesc& screen) { return feed_.isHidden(screen.id) && screen.frame.contains(feet); });
}

void OverlayManager::applyFullscreenVisibility(const std::vector<ScreenDesc>& screens)
{
    for (const auto& window : windows_) {
        const Rect& frame = window->overlayView().frameGlobal();
        const auto screen = std::find_if(screens.begin(), screens.end(), [&](const ScreenDesc& s) {
            return std::abs(s.frame.x - frame.x) < screenOriginTolerance
                && std::abs(s.frame.y - frame.y) < screenOriginTolerance;
        });
        if (screen != screens.end() && feed_.isHidden(screen->id)) {
            window->orderOut();
        } else {
            window->orderFront();
        }
    }
}

std::vector<std::size_t> OverlayManager::overlappingWindows(const Rect& rect, const std::vector<Rect>& frames)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (intersects(rect, frames[i])) {
            indices.push_back(i);
        }
    }
    return indices;
}

OverlayWindow* OverlayManager::windowContaining(Vec2 point) const
{
    if (windows_.empty()) {
        return nullptr;
    }
    const auto found = std::find_if(windows_.begin(), windows_.end(),
        [&](const auto& window) { return window->overlayView().frameGlobal().contains(point); });
    return found != windows_.end() ? found->get() : windows_.front().get();
}

} // namespace nemi
