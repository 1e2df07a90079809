#pragma once

#include "core/geometry/AnimationName.h"
#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"
#include "core/pet/StrikeOutcome.h"
#include "core/pet/CatHome.h"
#include "core/pet/CatSize.h"
#include "core/pet/CatTrick.h"
#include "core/pet/MotionCapabilities.h"
#include "core/pet/PetEngine.h"
#include "core/pet/PetSnapshot.h"
#include "core/pet/ReleaseMode.h"
#include "overlay/CatRendererFactory.h"
#include "overlay/CatSlot.h"
#include "overlay/CatStage.h"
#include "overlay/EngineDriver.h"
#include "overlay/FileChoreography.h"
#include "overlay/FramePacing.h"
#include "overlay/GaitHold.h"
#include "overlay/MotionPreferences.h"
#include "overlay/OverlayFrame.h"
#include "overlay/OverlayInteraction.h"
#include "overlay/OverlayWindows.h"
#include "overlay/PresenceController.h"
#include "overlay/RestLife.h"
#include "overlay/ScreenChanges.h"
#include "overlay/StrikeDirector.h"
#include "overlay/WindowScanner.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace nemi {

class Announcer;
class Compositor;
class ComputerActivity;
class DisplayLink;
class DrawnRegions;
class HitTesting;
class OverlayWindow;
class PictureWindows;
class PointerMotion;
class PowerMode;
class ReducedMotion;
class SettingsStore;
class StrikeGround;
class Timers;
class WindowShaper;
struct ComputerStatus;

// The single owner of the desktop cat. It wires the pieces that do the work:
// the overlay windows (one per screen), the engine driver that steps the pet
// engine at a fixed 120 Hz from a display-paced frame clock, the renderer
// behind CatRendering (a placeholder box while no clips can be drawn) and
// the stage that shows the drawn cat in the windows, the hit testing that
// switches the windows' click-through, the window scanner that feeds
// surfaces and hides the cat on covered screens, the presence that fades it
// out and brings it home, the paw strikes of computer use and the file
// tools' batted icons. Main thread only, but for the blocking paw strike.
class OverlayManager final : public QObject, public OverlayInteraction, private OverlayWindows::Occupant {
public:
    // Every seam is given, whole: the program's start-up picks the system's
    // own, tests their fakes (or the system's through the test support's
    // OverlayDefaults). Those given by pointer outlive the manager.
    struct Environment {
        // The current screens in desktop points.
        std::function<std::vector<ScreenDesc>()> screens;
        // The pointer's global location.
        std::function<Vec2()> pointerLocation;
        // Media time in seconds: stamps pointer events and times requested
        // animations. The frame clock's timestamps share its base.
        std::function<double()> eventClock;
        // With false no frame clock is ever made.
        bool runsClock = true;
        // One window scan, callable off the main thread; none finds no windows.
        WindowScanner::Scan windowScan;
        // A screen's identity across launches, for the saved home.
        CatHomeRules::DisplayUuid displayUUID;
        // The frame source on a view (a precise timer at the screen's rate).
        std::function<std::unique_ptr<DisplayLink>(QWidget* view)> makeDisplayLink;
        // Pointer motion anywhere on the desktop (XInput 2).
        std::function<std::unique_ptr<PointerMotion>()> pointerMotion;
        // Absent, or giving nothing, installs the placeholder.
        CatRendererFactory makeRenderer;
        // Never low power when absent.
        const PowerMode* powerMode = nullptr;
        // Fades are instant when the person asks for less motion; never when absent.
        const ReducedMotion* reducedMotion = nullptr;
        // Told around each computer-use step's input; none when absent.
        ComputerActivity* computerActivity = nullptr;
        // The timers, the windows' shaping, the compositor (none off X11),
        // the announcer and the picture windows.
        Timers* timers = nullptr;
        WindowShaper* shaper = nullptr;
        const Compositor* compositor = nullptr;
        Announcer* announcer = nullptr;
        PictureWindows* pictureWindows = nullptr;
        // Told where each window draws, for the screen captures; nobody when absent.
        DrawnRegions* drawnRegions = nullptr;
        // The wall clock in the local zone, for the rest life's night; the system's when absent.
        std::function<QDateTime()> localTime;
        // Seeds the rest life's walk; a random one when absent.
        std::optional<std::uint64_t> lifeSeed;
        // The app's own visible panels (desktop points), which a cat striking keeps clear of; none when absent.
        std::function<std::vector<Rect>()> panelFrames;
        // The app's windows a person works in (desktop points), which the
        // cat steps aside from; none when absent.
        std::function<std::vector<Rect>()> workWindows;
    };

    // preferences: the user's settings (UserSettings, and where the cat
    // lives); they outlive the manager.
    OverlayManager(Environment environment, SettingsStore& preferences);
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;
    ~OverlayManager() override;

    // What a tap on the cat does.
    void setOnTap(std::function<void()> tapped) { onTap_ = std::move(tapped); }
    // A paused cat stays where it is and is scanned for at its resting pace.
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }
    // Outlines the walkable surfaces in every window.
    void setShowsDebugSurfaces(bool shows) { stage_->setShowsDebugSurfaces(shows); }
    bool showsDebugSurfaces() const { return stage_->showsDebugSurfaces(); }
    // An animation somebody asked to see until `until` (media time), or
    // none; shown by the next present().
    void requestAnimation(std::optional<AnimationName> animation, double until)
    {
        stage_->animation().request(animation, until);
    }
    // Shows the animation for that many seconds from now.
    void showAnimation(AnimationName animation, double seconds);
    const std::optional<AnimationName>& requestedAnimation() const { return stage_->animation().requested(); }
    double requestedUntil() const { return stage_->animation().until(); }
    // What a released cat does, from now on.
    void setReleaseMode(ReleaseMode mode) { driver_.engine().config().releaseMode = mode; }
    // Turns the cat at once.
    void setFacing(Facing facing);

    // The agent session's callbacks: its state (ranHere: its current task
    // was started on this computer), any news, and each computer-use status.
    void setAgent(std::optional<AnimationName> state, bool ranHere) { presence_->setAgent(state, ranHere); }
    void noteAgentNews() { presence_->noteNews(); }
    void noteStatus(const ComputerStatus& status) { strikes_->noteStatus(status); }
    // Written by the chat bar as it opens and closes: while it is open the
    // cat keeps out of sight.
    void setChatOpen(bool open) { chatOpen_ = open; }
    bool chatOpen() const { return chatOpen_; }
    // Ends the running paw strike and every queued one (a stop, a rebuild).
    void cancelStrike(StrikeOutcome outcome) { strikes_->cancelAll(outcome); }
    // Ends that one strike, running or queued; an unknown id changes nothing.
    void cancelStrike(int strike, StrikeOutcome outcome) { strikes_->cancel(strike, outcome); }
    // The blocking paw strike, for computer use.
    PawStriking& pawStriking() { return *strikes_; }
    // The file tools' choreography: the paw strike on a file's icon and its flight.
    PetActions& petActions() { return *choreography_; }

    // One frame: the frame clock calls it with its target time and the
    // seconds since the previous frame.
    void tick(double now, double dt);
    // Shows the cat as it is now; other subsystems call it after they asked
    // for an animation.
    void present();
    // Closes and remakes the overlay windows and puts the cat back home.
    void rebuild();
    // Replaces the renderer with a new one for the active cat, drawn once its
    // first clip is decoded; the cat shown stays until then, and stays when
    // the new one fails (`replaced` says which).
    void reloadCat(CatSlot::Replaced replaced = {});
    // Clips decode again (the movie reader answers again after it failed):
    // a placeholder that stands in for a cat whose clips could not be
    // decoded gives way to the cat.
    void clipsDecodeAgain();
    // Stores the size and, when it changed, rebuilds the cat at that size.
    void setCatSize(CatSize size);

    void overlayMouseDown(Vec2 location) override;
    void overlayMouseDragged(Vec2 location) override;
    void overlayMouseUp(Vec2 location) override;

    // Hides the cat while another application covers its screen, or shows it again.
    void setHidden(bool hidden) { scanner_->setHidden(hidden); }

    // What the installed cat can do.
    MotionCapabilities capabilities() const { return cat_.capabilities(preferences_.hopsAround()); }

    // The tricks the menu offers, whether one can start now, and starting it.
    std::vector<CatTrick> tricks() const { return life_->tricks(); }
    bool canPerform(CatTrick trick) const { return life_->canPerform(trick, frameAt(env_.eventClock(), 0, {})); }
    bool perform(CatTrick trick) { return life_->perform(trick, frameAt(env_.eventClock(), 0, {})); }
    const RestLife& restLife() const { return *life_; }

    // Now on the event clock, the time base of requestedUntil().
    double eventTime() const { return env_.eventClock(); }

    // Read by tests and by the app.
    PetEngine& engine() { return driver_.engine(); }
    const EngineDriver& driver() const { return driver_; }
    const PetSnapshot& drawnSnapshot() const { return driver_.drawnSnapshot(); }
    Vec2 displayFeet() const { return driver_.displayFeet(); }
    const Rect& catFrame() const { return stage_->catFrame(); }
    CatRendering* cat() const { return cat_.renderer(); }
    const CatSlot& catSlot() const { return cat_; }
    bool showsPlaceholder() const { return cat_.isPlaceholder(); }
    const std::vector<std::unique_ptr<OverlayWindow>>& windows() const { return windows_.all(); }
    const std::vector<std::size_t>& clickHosts() const { return windows_.clickHosts(); }
    const FrameRateGovernor& governor() const { return pacing_.governor(); }
    FrameClock* clock() const { return pacing_.clock(); }
    HitTesting* hitTesting() const { return hitTesting_.get(); }
    const WindowScanner& scanner() const { return *scanner_; }
    bool isHidden() const { return scanner_->isHidden(); }
    CatSize catSize() const { return catSizeStep_; }
    const PresenceController& presence() const { return *presence_; }
    // Whether the cat wants to be seen now (the chat bar, the agent, a strike).
    bool catWantsShown() const { return presence_->wantsShown(frameAt(env_.eventClock(), 0, {})); }
    const StrikeDirector& strikes() const { return *strikes_; }

private:
    static PetEngine makeEngine(const std::vector<ScreenDesc>& screens);

    void startClock();
    void applyMotionTuning();
    void updateHitRegion();
    // present() without the hit region.
    void showCat();
    void installRenderer();
    void catInstalled();
    // A new renderer took the desktop.
    void catReplaced();
    // Puts a new renderer whose picture is whole on the desktop.
    void takeReadyCat();
    void catFailedToLoad(const QString& why);
    void vanishCat();
    // What a frame at `now` reads; questions between frames read no pointer.
    OverlayFrame frameAt(double now, double dt, Vec2 pointer) const;
    void frameRate(const OverlayFrame& frame);
    // The fastest rate of the display the cat stands on.
    int displayMaxRate() const;
    void makePresence();
    void makeLife();
    void makeChoreography();
    void resolveHome() { presence_->resolveHome(frameScreens_, driver_.engine().config().catWidth / 2); }
    void windowsClosing() override;
    void windowsRenewed() override;
    // Hides the windows of the screens an application covers in full.
    void applyFullscreenVisibility();

    Environment env_;
    MotionPreferences preferences_;
    CatSize catSizeStep_;
    std::vector<ScreenDesc> frameScreens_;
    // The surfaces of the current frame: floors and debounced window tops.
    // The feed's own list, which stays as it is until the next frame asks
    // again, so a frame copies no surface.
    const std::vector<Surface>* frameSurfaces_ = nullptr;
    EngineDriver driver_;
    GaitHold gaitHold_;
    OverlayWindows windows_;
    std::unique_ptr<WindowScanner> scanner_;
    std::unique_ptr<HitTesting> hitTesting_;
    CatSlot cat_;
    FramePacing pacing_;
    ScreenChanges screenChanges_;
    std::unique_ptr<StrikeDirector> strikes_;
    std::unique_ptr<PresenceController> presence_;
    std::unique_ptr<StrikeGround> strikeGround_;
    std::unique_ptr<RestLife> life_;
    std::uint64_t activityToken_ = 0;
    std::unique_ptr<CatStage> stage_;
    std::function<void()> onTap_;
    bool paused_ = false;
    bool switchQueued_ = false;
    bool chatOpen_ = false;
    std::unique_ptr<FileChoreography> choreography_;
};

} // namespace nemi
