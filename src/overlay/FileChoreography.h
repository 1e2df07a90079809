#pragma once

#include "core/geometry/AnimationName.h"
#include "core/geometry/Rect.h"
#include "overlay/BattedSceneRules.h"
#include "overlay/FileFlights.h"
#include "overlay/StrikeDirector.h"
#include "tools/PetActions.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace nemi {

class CatSlot;
struct PetSnapshot;

// The overlay's side of a file tool acted out by the cat: a paw strike on the
// file's icon whose contact runs the tool's work, the icon lifted at that
// contact into the open batted scene, the icons' flights, and the cat pushing
// the air aside when the strike cannot be made. GUI thread only.
class FileChoreography final : public PetActions {
public:
    struct Context {
        // Takes a strike with a new id: queued, begun, or refused at once.
        std::function<int(PendingStrike)> submit;
        // The strike's press is over at its contact: the paw need not stay down.
        std::function<void(int strike)> releasePress;
        // The cat stands in plain sight, neither held nor away for a strike.
        std::function<bool()> mayPushAside;
        // The engine's snapshot, for the cat's feet; it outlives the choreography.
        const PetSnapshot* snapshot = nullptr;
        // The primary screen, desktop points.
        std::function<std::optional<Rect>()> mainScreen;
        // Shows the animation until that event-clock time.
        std::function<void(AnimationName, double until)> show;
        // What the flights are made with, on first use.
        std::function<FileFlights::Providers()> flightProviders;
        // Seconds of the event clock.
        std::function<double()> now;
    };

    // How long a push aside is shown.
    static constexpr double pushShown = 3.5;

    // cat: the installed renderer, told to stay in its pose while a scene is
    // open, and its pack, which must have a push aside of its own; it
    // outlives the choreography.
    FileChoreography(const CatSlot& cat, Context context);
    FileChoreography(const FileChoreography&) = delete;
    FileChoreography& operator=(const FileChoreography&) = delete;
    ~FileChoreography() override;

    // Strikes the icon at `at` (window-server coordinates; none has no icon).
    // Exactly one of work and cancelled is called, at most once: work(true)
    // when the paw struck, work(false) when it could not (before this returns
    // for a strike refused at once), cancelled() when cancelled before the
    // contact. Returns the strike's id.
    int hit(std::optional<QPointF> at, std::function<void(bool struck)> work, std::function<void()> cancelled) override;
    // Lifts a file's icon (window-server rectangle) into a flight, joining the
    // open scene; none when nothing could be lifted.
    std::optional<int> liftIcon(const QString& file, const QImage& picture, QRectF at) override;
    IconFlights& flights() override { return fileFlights(); }
    const std::optional<BattedScene>& battedScene() const override { return scene_.scene(); }
    void markWorkDone(int strike) override { scene_.markWorkDone(strike); }
    // The cat's reaction to a strike that was not made.
    void pushAside();
    // Ends the open batted scene once it is over; catHidden: the cat is faded
    // out. Once a frame, before the presence step.
    void endSceneIfOver(bool catHidden);

    BattedSceneRules& scene() { return scene_; }
    FileFlights& fileFlights();
    // The flights once made; none before the first use.
    FileFlights* madeFlights() const { return flights_.get(); }

    // Away from the primary screen's middle; left when exactly on it.
    static AnimationName pushDirection(double feetX, std::optional<Rect> mainScreen);

private:
    const CatSlot& cat_;
    Context context_;
    BattedSceneRules scene_;
    std::unique_ptr<FileFlights> flights_;
    std::shared_ptr<FileChoreography*> self_;
};

} // namespace nemi
