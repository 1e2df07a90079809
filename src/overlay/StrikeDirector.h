#pragma once

#include "core/geometry/Facing.h"
#include "core/geometry/Vec2.h"
#include "core/overlay/PawStrikePlanner.h"
#include "core/overlay/StrikeKind.h"
#include "core/overlay/StrikeMachine.h"
#include "core/pet/StrikeOutcome.h"
#include "tools/PawStriking.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace nemi {

class Announcer;
class CatSlot;
struct ComputerStatus;
struct PetSnapshot;

// A paw strike submitted and not begun yet.
struct PendingStrike {
    int id = 0;
    // The target in window-server coordinates (y down); none cannot be struck.
    std::optional<QPointF> point;
    StrikeKind kind = StrikeKind::click;
    // When the paw is about to land, and when it lands.
    std::function<void()> lead;
    std::function<void()> contact;
    // Exactly once, however the strike ends.
    std::function<void(StrikeOutcome)> finished;
};

// The strike in progress.
struct StrikeRun {
    int id = 0;
    StrikeKind kind = StrikeKind::click;
    // Desktop points, y up.
    Vec2 target;
    StrikePlan plan;
    QString act;
    std::function<void()> lead;
    std::function<void()> contact;
    std::function<void(StrikeOutcome)> finished;
    StrikeMachine machine;
    // The paw has left the target; the cat goes out of sight on the spot.
    bool leaving = false;
};

// Runs the cat's paw strikes: one at a time, the later ones queued while it
// is in motion; each fades the cat out at home (the presence does that),
// stands it beside the target in the pose of its paw act, plays the act and
// tells the caller when the paw is about to land. The blocking strike of
// computer use waits on a StrikeGate off the GUI thread; everything else
// runs on the GUI thread.
class StrikeDirector final : public QObject, public PawStriking {
public:
    // What the director asks of the overlay.
    struct Context {
        // False while the cat is paused or hidden on a covered screen.
        std::function<bool()> mayBegin;
        // A window-server point in desktop points.
        std::function<Vec2(QPointF)> toDesktop;
        // The planner's question for a target, but for the paw contacts.
        std::function<StrikeRequest(Vec2 target)> request;
        // The engine's snapshot, which tells whether it holds the cat (dragged,
        // thrown or falling), and the snapshot the cat is drawn from, which
        // tells its facing; both outlive the director.
        const PetSnapshot* snapshot = nullptr;
        const PetSnapshot* drawn = nullptr;
        // Stands the cat on the strike spot, away from home.
        std::function<void(Vec2 feet, Facing facing)> standAway;
        // Clicks pass through the cat's windows from the first call until the second.
        std::function<void()> beginPassThrough;
        std::function<void()> endPassThrough;
        Announcer* announcer = nullptr;
        // A strike begins, and one strike (by id) or all of them are cancelled; optional.
        std::function<void()> onBegin;
        std::function<void(std::optional<int> id)> onCancel;
    };

    static constexpr const char* midAct = "act-stand-hit-mid";
    static constexpr const char* lowAct = "act-stand-hit-low";

    // cat: the installed renderer and its pack's clips (none with the placeholder).
    StrikeDirector(const CatSlot& cat, Context context);
    StrikeDirector(const StrikeDirector&) = delete;
    StrikeDirector& operator=(const StrikeDirector&) = delete;
    ~StrikeDirector() override;

    // PawStriking, from any thread.
    StrikeOutcome strike(QPointF at, StrikeKind kind, double timeout, std::shared_ptr<CancelToken> cancel) override;

    // Takes a strike with a new id (returned): queued behind one in motion,
    // else begun at once, ending a running strike that has not reached its act.
    int submit(PendingStrike pending);
    // Once a frame, before the presence.
    void advance(double now);
    // The cat is out of sight at home while the strike stages: it appears on the spot.
    void popIn();
    // The cat has just gone out of sight.
    void wentOutOfSight();
    // Ends the running strike and every queued one, in that order.
    void cancelAll(StrikeOutcome outcome);
    // Ends one strike, running or queued; an unknown id changes nothing.
    void cancel(int id, StrikeOutcome outcome);
    // The computer task's step, whose label becomes the caption.
    void noteStatus(const ComputerStatus& status);
    // Computer use sends its input now, and has sent it.
    void computerActionBegan();
    void computerActionEnded();
    // That running strike's press is over: its paw need not stay down.
    void releasePress(int id);

    // The running strike, not done; null when none runs.
    const StrikeRun* running() const { return run_.get(); }
    std::size_t queued() const { return queue_.size(); }
    const std::optional<QString>& progressCaption() const { return progressCaption_; }
    // The contact of a paw act as the planner wants it: x forward along the cat's facing.
    std::optional<ContactVector> contact(const QString& act) const;

private:
    void begin(PendingStrike pending);
    void pose(const std::shared_ptr<StrikeRun>& run);
    // Takes the run by value: the caller may hand over run_ itself, which this clears.
    void finish(std::shared_ptr<StrikeRun> run, StrikeOutcome outcome, bool abortAct);
    void startQueued();
    bool packFacesRight() const;

    const CatSlot& cat_;
    Context context_;
    std::shared_ptr<StrikeRun> run_;
    int serial_ = 0;
    double now_ = 0;
    std::deque<PendingStrike> queue_;
    std::optional<QString> progressCaption_;
    // Read by the GUI-thread jobs of blocking strikes, which may outlive the director.
    std::shared_ptr<const QPointer<StrikeDirector>> self_;
};

} // namespace nemi
