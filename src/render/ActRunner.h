#pragma once

#include "core/clips/Clip.h"
#include "core/clips/ContactHold.h"
#include "overlay/CatRendering.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

struct DecodedClip;

// The one-shot act the cat plays or is about to: an act waits in the plan
// until its clip starts, then runs, telling its hooks of the start, the lead
// before the paw lands, the contact, the end of the hold and the outcome,
// and keeps the paw down while a hold is asked for (for a capped time).
// A hook may call back into the renderer, so every call here reads its state
// again after a hook has run. Main thread only.
class ActRunner {
public:
    struct Pending {
        Clip clip;
        ActHooks hooks;
        std::optional<bool> mirrored;
    };

    // Puts `act` in the pending act's place and hands back the one it had.
    std::optional<Pending> exchangePending(std::optional<Pending> act);
    // Tells the hooks of an act that will never run that it was cancelled.
    static void cancel(const Pending& act);

    // The act clip started: the pending act of that clip, if any, runs with
    // its hooks; `contact` is the clip's paw contact.
    void begin(const Clip& clip, std::optional<PawContact> contact);
    struct Shown {
        int frame = 0;
        // The paw stays down on this frame: the playhead is to stay there too.
        bool held = false;
    };
    // The frame the running act of `clip` shows at `frame` of its playback,
    // firing the hooks the frame reaches; past the hold with a hold asked for
    // it stays at the hold's end. `rate` is the clip's playback speed.
    Shown tick(const DecodedClip& clip, int frame, double rate);
    struct Stretch {
        int frame = 0;
        // The hold is over: endHold() tells the act once the frame is shown.
        bool ended = false;
    };
    // Steps a stretched hold; none when there is none.
    std::optional<Stretch> stretchHold(double dt);
    void endHold();
    // A start of any clip drops a stretched hold.
    void dropHold() { m_hold.reset(); }
    void holdContact(bool holds);
    // Ends the running act with that outcome.
    void end(ActOutcome outcome);
    // Cancels the pending act and the running one.
    void abort();
    // Cancels the pending act once the plan no longer holds its clip.
    void reconcile(const std::vector<Clip>& planned);

    bool running() const { return m_run.has_value(); }
    // The running act plays that clip.
    bool runs(const QString& clip) const { return m_run && m_run->clip.name == clip; }
    bool busy() const { return m_pending || m_run; }
    // The side the act playing or waiting to play that clip was asked to show.
    std::optional<bool> mirroredFor(const Clip& clip) const;

private:
    struct Run {
        Clip clip;
        ActHooks hooks;
        std::optional<bool> mirrored;
        std::optional<PawContact> contact;
        bool leadFired = false;
        bool contactFired = false;
        bool holdEnded = false;
    };

    std::optional<Pending> m_pending;
    std::optional<Run> m_run;
    std::optional<ContactHold> m_hold;
    bool m_holdRequested = false;
};

} // namespace nemi
