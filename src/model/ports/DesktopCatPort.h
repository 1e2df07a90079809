#pragma once

#include "core/geometry/AnimationName.h"
#include "core/geometry/Facing.h"
#include "core/pet/CatHome.h"
#include "core/pet/CatSize.h"
#include "core/pet/CatTrick.h"
#include "core/pet/ReleaseMode.h"
#include "core/pet/StrikeOutcome.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace nemi {

// The desktop cat as the model and the menu drive it. Main thread only.
class DesktopCatPort {
public:
    virtual ~DesktopCatPort() = default;

    virtual void setPaused(bool paused) = 0;
    // The chat bar is showing or shown: the cat keeps out of sight meanwhile.
    virtual void setChatOpen(bool open) = 0;
    // Where the cat lives on the desktop, its feet in desktop points.
    virtual HomeSpot home() const = 0;
    // The cat may play sounds.
    virtual void setSoundEnabled(bool enabled) = 0;
    // Outlines the walkable surfaces; a window whose outline does not change
    // is not redrawn.
    virtual void setShowsDebugSurfaces(bool shows) = 0;

    // The size the cat is shown at.
    virtual CatSize catSize() const = 0;
    // Stores the size in the user's settings; only a size other than the one shown
    // reloads the cat.
    virtual void setCatSize(CatSize size) = 0;
    // What a released cat does, from now on.
    virtual void setReleaseMode(ReleaseMode mode) = 0;
    // Told once whether a cat drawn anew took the desktop: nothing when it
    // did, or why it did not when it failed and the cat shown before stays.
    // Not told when another reload comes first.
    using Reloaded = std::function<void(const std::optional<QString>& stayed)>;
    // Shows the store's active cat anew; the cat shown stays until the new
    // one is drawn.
    virtual void reloadCat(Reloaded reloaded) = 0;

    // The agent's pose (none while it is idle) and whether its task runs on
    // this computer.
    virtual void setAgent(std::optional<AnimationName> pose, bool ranHere) = 0;
    // Ends the running paw strike and every queued one with the outcome.
    virtual void cancelStrike(StrikeOutcome outcome) = 0;

    // The tricks the cat can show now, in their order.
    virtual std::vector<CatTrick> tricks() const = 0;
    virtual bool canPerform(CatTrick trick) const = 0;
    // Starts the trick; false when the cat cannot do it now.
    virtual bool perform(CatTrick trick) = 0;

    // Shows the animation for that many seconds unless the cat is held,
    // falling or thrown; then the cat goes on with what it was doing.
    virtual void showAnimation(AnimationName animation, double seconds) = 0;
    virtual Facing facing() const = 0;
    // Turns the cat at once.
    virtual void setFacing(Facing facing) = 0;
};

} // namespace nemi
