#pragma once

#include "core/clips/ClipLibrary.h"
#include "core/geometry/AnimationName.h"
#include "core/geometry/Facing.h"
#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"
#include "core/pet/CatHome.h"
#include "core/pet/CatPresence.h"
#include "core/pet/CatSize.h"
#include "core/pet/DragFollow.h"
#include "core/pet/FixedStepper.h"
#include "core/pet/GaitReadiness.h"
#include "core/pet/MotionCapabilities.h"
#include "core/pet/PetEngine.h"
#include "core/pet/PetSnapshot.h"
#include "overlay/FrameRateGovernor.h"
#include "overlay/MotionPreferences.h"
#include "overlay/OverlayInteraction.h"
#include "overlay/PointerEventQueue.h"
#include "overlay/SurfaceFeed.h"
#include "overlay/WindowPoll.h"
#include "overlay/CatRendering.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QTimer;
class QWidget;

namespace nemi {

class CatStore;
class DisplayLink;
class FrameClock;
class HitTesting;
class OverlayWindow;
class PointerMotion;
class PowerMode;
class SettingsStore;

// A renderer made for the active cat, with the clip library it draws from.
struct CatInstallation {
    std::unique_ptr<CatRendering> renderer;
    ClipLibrary library;
    // The clips the renderer could not decode, which the cat no longer counts on.
    std::function<ClipLibrary::ClipNames()> failedClips;
};

// Makes the renderer of the active cat at a stand height (points) and backing
// scale; nothing when the cat has no usable clips. The renderer calls
// `failed` when its first clip cannot be decoded.
using CatRendererFactory = std::function<std::optional<CatInstallation>(
    CatStore* store, double standHeight, double backingScale, std::function<void()> failed)>;

// The single owner of the desktop cat: one transparent overlay window per
// screen, the pet engine stepped at a fixed 120 Hz from a display-paced frame
// clock, the renderer behind CatRendering (a placeholder box while no clips
// can be drawn), the pointer's presses and the click-through of the windows,
// the window scans that feed surfaces, and hiding the cat while another
// application covers its screen. Main thread only.
class OverlayManager final : public QObject, public OverlayInteraction {
public:
    using WindowScan = std::function<WindowPoll(const std::vector<ScreenDesc>& screens, double minStandWidth)>;

    struct Environment {
        // The current screens in desktop points; the system's by default.
        std::function<std::vector<ScreenDesc>()> screens;
        // The pointer's global location; the system's by default.
        std::function<Vec2()> pointerLocation;
        // Media time in seconds: stamps pointer events and times requested
        // animations. The frame clock's timestamps share its base.
        std::function<double()> eventClock;
        // With false no frame clock is ever made.
        bool runsClock = true;
        CatStore* catStore = nullptr;
        // One window scan, callable off the main thread; none finds no windows.
        WindowScan windowScan;
        // A screen's identity across launches, for the saved home.
        CatHomeRules::DisplayUuid displayUUID;
        // The frame source on a view; a precise timer at the screen's rate by default.
        std::function<std::unique_ptr<DisplayLink>(QWidget* view)> makeDisplayLink;
        // Pointer motion anywhere on the desktop; XInput 2 by default.
        std::function<std::unique_ptr<PointerMotion>()> pointerMotion;
        // Absent, or giving nothing, installs the placeholder.
        CatRendererFactory makeRenderer;
        // Never low power when absent.
        const PowerMode* powerMode = nullptr;
    };

    // preferences: the user's settings ("catSize", "tossCat", "roams",
    // "hopAround", "nemi.catHome"); they outlive the manager.
    OverlayManager(Environment environment, SettingsStore& preferences);
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;
    ~OverlayManager() override;

    // What a tap on the cat does.
    std::function<void()> onTap;
    // Set by the app shell.
    bool isPaused = false;
    bool showsDebugSurfaces = false;
    // An animation somebody asked to see until debugUntil (media time); shown
    // by the next present().
    std::optional<AnimationName> debugAnimation;
    double debugUntil = 0;

    // One frame: the frame clock calls it with its target time and the
    // seconds since the previous frame.
    void tick(double now, double dt);
    // Shows the cat as it is now; other subsystems call it after they asked
    // for an animation.
    void present();
    // Closes and remakes the overlay windows and puts the cat back home.
    void rebuild();
    // Replaces the renderer with a new one for the active cat.
    void reloadCat();
    // Stores the size and, when it changed, rebuilds the cat at that size.
    void setCatSize(CatSize size);

    void overlayMouseDown(Vec2 location) override;
    void overlayMouseDragged(Vec2 location) override;
    void overlayMouseUp(Vec2 location) override;

    // Raises the granted frame rate at once.
    void wakeClock(float atLeast);
    // The display's fast rate: 60...120, 60 in low-power mode.
    float fastestRate() const;
    // Hides the cat while another application covers its screen, or shows it again.
    void setHidden(bool hidden);

    // What the installed cat can do.
    MotionCapabilities capabilities() const;
    // The renderer's gait hold, let go after a time budget.
    GaitReadiness heldReadiness(double now);
    // The decode scale of the overlay windows' backing scales.
    double decodeScale() const;
    // How far a cat of this pack keeps moving when it stops walking.
    static std::optional<double> stopCarry(const std::optional<ClipLibrary>& library);

    // The inputs of a frame's engine steps: each stamped one step apart and
    // ending at the frame's time; only the first gets the pointer events, so
    // a press is handled once.
    static std::vector<EngineInput> stepInputs(
        const EngineInput& frame, std::int64_t count, double step, std::vector<PointerEvent> events);

    // The indices, ascending, of the frames that intersect the rectangle.
    static std::vector<std::size_t> overlappingWindows(const Rect& rect, const std::vector<Rect>& frames);
    // The first window whose frame holds the point, else the first window.
    OverlayWindow* windowContaining(Vec2 point) const;

    // Read by tests and by the app.
    PetEngine& engine() { return engine_; }
    const PetSnapshot& drawnSnapshot() const { return drawnSnapshot_; }
    Vec2 displayFeet() const { return displayFeet_; }
    const Rect& catFrame() const { return catFrame_; }
    CatRendering* cat() const { return cat_.get(); }
    bool showsPlaceholder() const { return catIsPlaceholder_; }
    const std::vector<std::unique_ptr<OverlayWindow>>& windows() const { return windows_; }
    const std::vector<std::size_t>& clickHosts() const { return clickHosts_; }
    const PointerEventQueue& pointerEvents() const { return pointerEvents_; }
    const StepPlan& lastPlan() const { return lastPlan_; }
    const FrameRateGovernor& governor() const { return governor_; }
    FrameClock* clock() const { return clock_.get(); }
    HitTesting* hitTesting() const { return hitTesting_.get(); }
    bool isHidden() const { return hiddenPoll_ != nullptr; }
    bool isScanInFlight() const { return scanInFlight_; }
    const SurfaceFeed& feed() const { return feed_; }
    CatSize catSize() const { return catSizeStep_; }
    const CatPresence& presence() const { return presence_; }
    const HomeSpot& home() const { return home_; }

private:
    static PetEngine makeEngine(const std::vector<ScreenDesc>& screens);

    void startClock();
    void stopClock();
    void adoptExternalChanges();
    void applyMotionConfig();
    void updateHitRegion();
    void applyClickThrough(bool ignores);
    void installRenderer();
    void installPlaceholder();
    void catFailedToLoad();
    void vanishCat();
    void startScan(const std::vector<ScreenDesc>& screens);
    void finishScan(const WindowPoll& poll);
    void applyFullscreenVisibility(const std::vector<ScreenDesc>& screens);
    bool feetOnHiddenScreen() const;
    bool scansRestfully() const;
    double minStandWidth() const;
    std::optional<CatHome> savedHome() const;
    void resolveHome();
    void observeScreens();
    void scheduleRebuild();
    void pushPointerEvent(PointerEventKind kind, Vec2 location);

    Environment env_;
    std::vector<std::unique_ptr<OverlayWindow>> windows_;
    std::unique_ptr<HitTesting> hitTesting_;
    std::unique_ptr<CatRendering> cat_;
    bool catIsPlaceholder_ = false;
    std::vector<ScreenDesc> frameScreens_;
    PetEngine engine_;
    std::unique_ptr<FrameClock> clock_;
    // Exists exactly while the cat is hidden on a covered screen.
    std::unique_ptr<QTimer> hiddenPoll_;
    bool pointerDown_ = false;
    PointerEventQueue pointerEvents_;
    FixedStepper stepper_;
    PetSnapshot previousSnapshot_;
    PetSnapshot latestSnapshot_;
    PetSnapshot drawnSnapshot_;
    Vec2 displayFeet_;
    DragFollow follow_;
    StepPlan lastPlan_{0, 1, false};
    SurfaceFeed feed_;
    std::vector<Surface> frameSurfaces_;
    // One scan at a time, off the main thread.
    QThreadPool scanQueue_;
    bool scanInFlight_ = false;
    std::optional<double> lastScan_;
    std::optional<std::pair<std::set<std::int64_t>, double>> lastVisibility_;
    FrameRateGovernor governor_;
    double pointerWakeUntil_ = 0;
    std::optional<double> gaitHoldSince_;
    std::optional<double> gaitHoldBudget_;
    MotionPreferences preferences_;
    CatSize catSizeStep_;
    std::optional<double> shotWalkSpeed_;
    std::optional<double> shotRunSpeed_;
    std::optional<double> shotStop_;
    std::optional<double> shotWait_;
    CatPresence presence_;
    HomeSpot home_;
    std::optional<ClipLibrary> catLibrary_;
    std::function<ClipLibrary::ClipNames()> failedClips_;
    double decodedAtScale_ = 0;
    std::vector<std::size_t> clickHosts_;
    Rect catFrame_;
    std::optional<AnimationName> lastAnimation_;
    // Counts installations, so a failure reported by a replaced renderer is ignored.
    std::uint64_t rendererGeneration_ = 0;
    bool rebuildPending_ = false;
};

} // namespace nemi
