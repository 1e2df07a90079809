#pragma once

#include "core/geometry/AnimationName.h"
#include "core/geometry/ScreenDesc.h"
#include "core/pet/CatHome.h"
#include "core/pet/CatPresence.h"
#include "core/pet/PetSnapshot.h"
#include "overlay/OverlayFrame.h"
#include "platform/Timers.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace nemi {

class CatSlot;
class SettingsStore;
class StrikeDirector;

// Whether the desktop cat wants to be seen and how far it is faded in, where
// its home is and what the agent's state makes it show. While the agent works
// on a task started here the cat goes out of sight; when the task ends it
// comes home with a short gesture. Paw strikes use the same fades: out at
// home, in on the strike spot, out there again, then home. Where the person
// puts the cat down becomes its home ("nemi.catHome"). One of the app's own
// windows over the cat sends it out of sight and back beside that window,
// clear of them all, nearest its home (CatClearance); out of sight while no
// place on its floor is clear. GUI thread only.
class PresenceController {
public:
    // What the controller asks of the overlay.
    struct Context {
        // The engine's current snapshot, which outlives the controller.
        const PetSnapshot* snapshot = nullptr;
        // Puts the engine's cat standing at a spot.
        std::function<void(Vec2 feet, Facing facing)> stand;
        std::function<bool()> reducesMotion;
        // The clock of agent news and pointer events, seconds.
        std::function<double()> eventClock;
        CatHomeRules::DisplayUuid displayUUID;
        // The box the cat takes up standing at these feet. Optional: without
        // it the cat keeps to its home whatever covers it.
        std::function<Rect(Vec2 feet)> boxAt;
        // A file tool's batted scene is open; ended by its own rule each
        // frame, dropped for a new cat. Optional.
        std::function<bool()> battedSceneOpen;
        std::function<void()> endBattedScene;
        std::function<void()> dropBattedScene;
    };

    // Seconds: how long a finished task's pose lasts, at most while a gesture
    // plays, and how long a busy state lasts without news.
    static constexpr double agentClearAfter = 2.2;
    static constexpr double agentClearLongest = 10.2;
    static constexpr double staleAfter = 150;
    // How long a provisional picture may keep the cat from coming home.
    static constexpr double pictureWait = 1.5;

    // cat: the installed renderer and its pack's clips (none with the placeholder).
    PresenceController(
        const CatSlot& cat, Context context, StrikeDirector& strikes, SettingsStore& settings, Timers& timers);
    PresenceController(const PresenceController&) = delete;
    PresenceController& operator=(const PresenceController&) = delete;
    ~PresenceController();

    // On every agent state; ranHere: the task was started on this computer.
    void setAgent(std::optional<AnimationName> state, bool ranHere);
    // On every sign of the agent's activity.
    void noteNews();
    // A busy state with no news for longer than 150 s is dropped.
    void dropStaleAgentState();

    bool wantsShown(const OverlayFrame& frame) const;
    // Once a frame, after the paw strike: the fade, coming home and the
    // strike's appearances.
    void advance(const OverlayFrame& frame);
    // The animation shown for the engine's snapshot: the agent's pose while
    // it has one and the cat stands.
    AnimationName shownAnimation(const PetSnapshot& snapshot) const;
    // A renderer was installed: shown at once when its picture is there,
    // else it comes home when it is.
    void startPresenceOfNewCat();
    // Once a frame: a cat the person dragged makes its home where it settles.
    void noteWhereThePersonPutTheCat(const OverlayFrame& frame);

    // The saved home on the screens now.
    void resolveHome(const std::vector<ScreenDesc>& screens, double halfWidth);
    std::optional<CatHome> savedHome() const;
    void setSavedHome(const std::optional<CatHome>& home);

    const CatPresence& presence() const { return presence_; }
    const HomeSpot& home() const { return home_; }
    bool catAway() const { return catAway_; }
    // The cat stands somewhere other than home, for a paw strike.
    void setCatAway() { catAway_ = true; }
    const std::optional<AnimationName>& agentState() const { return agentState_; }
    bool runHere() const { return runHere_; }

private:
    bool comeHome(const OverlayFrame& frame, bool entering, double dt);
    // The cat's box meets one of the app's own windows.
    bool underWorkWindow(const OverlayFrame& frame) const;
    // Out of sight under one of the app's own windows, with a place to go
    // to: there is one clear of them, or home, if the cat is elsewhere.
    // While there is none it stays where it is, out of sight, rather than
    // stand again every frame (each stand cuts the renderer to the pose).
    bool stepsAside(const OverlayFrame& frame) const;
    // Home, or the place nearest it clear of the app's own windows.
    Vec2 homePlace(const OverlayFrame& frame) const;
    std::optional<QString> homePose(std::optional<AnimationName> gesture) const;
    bool isInWorkingPose(AnimationName state) const;
    bool cannotAnswer(AnimationName state) const;
    void scheduleAgentClear(double after, std::chrono::steady_clock::time_point since);
    void cancelAgentClear();
    void applyAlpha();

    const CatSlot& cat_;
    Context context_;
    StrikeDirector& strikes_;
    SettingsStore& settings_;
    Timers& timers_;
    std::optional<AnimationName> agentState_;
    bool runHere_ = false;
    double agentNewsAt_ = 0;
    std::optional<Timers::Token> agentClear_;
    CatPresence presence_;
    HomeSpot home_;
    bool catAway_ = false;
    bool carriedByPerson_ = false;
    // The gesture to play on arriving home, and how long the arrival has
    // waited for the cat's picture.
    std::optional<AnimationName> gesture_;
    double waited_ = 0;
};

} // namespace nemi
