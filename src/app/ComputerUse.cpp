#include "app/ComputerUse.h"

#include "platform/UnknownInputOrigin.h"
#include "platform/linux/X11ComputerPlatform.h"
#include "platform/linux/X11InputOrigin.h"
#include "platform/linux/X11PointerMoves.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11XTestWatch.h"

namespace nemi {

namespace {

std::unique_ptr<XTestWatch> xtestWatchOf(const ComputerUse::Parts& parts)
{
    return parts.xtestWatch ? parts.xtestWatch() : X11XTestWatch::openForQt();
}

// Off X11 nothing tells a person's input from ours.
std::unique_ptr<InputOrigin> inputOriginOf(
    const std::shared_ptr<SyntheticEvents>& events, const ComputerUse::Parts& parts)
{
    if (!events) {
        return std::make_unique<UnknownInputOrigin>();
    }
    std::unique_ptr<InputOrigin> origin = X11InputOrigin::openForQt(*events, xtestWatchOf(parts));
    return origin ? std::move(origin) : std::make_unique<UnknownInputOrigin>();
}

std::unique_ptr<PointerMoves> pointerMovesOf(
    const std::shared_ptr<SyntheticEvents>& events, const ComputerUse::Parts& parts)
{
    return events ? X11PointerMoves::open(*events, xtestWatchOf(parts)) : nullptr;
}

// The session borrows what outlives it: the windows here, which it is let
// go before, and the overlay's paw and the activity, made before this.
template <typename Seam>
std::shared_ptr<Seam> borrowed(Seam& seam)
{
    return std::shared_ptr<Seam>(std::shared_ptr<void>(), &seam);
}

} // namespace

ComputerUse::ComputerUse(Parts parts)
    : events_(X11SyntheticEvents::openForQt())
    , origin_(inputOriginOf(events_, parts))
    , pointerMoves_(pointerMovesOf(events_, parts))
    , hud_(parts.design, parts.shaper, parts.compositor, pointerMoves_.get())
    , ring_(parts.shaper, parts.compositor)
    , card_({
          .design = parts.design,
          .shaper = parts.shaper,
          .compositor = parts.compositor,
          .keys = keys_,
          .origin = *origin_,
          .announcer = parts.announcer,
      })
{
}

ComputerUse::~ComputerUse() = default;

void ComputerUse::end()
{
    if (session_) {
        session_->killed();
    }
}

void ComputerUse::start(ComputerSession::LiveParts parts, PawStriking& cat, ComputerActivity& activity, ActionLog* log)
{
    parts.platform = openX11ComputerPlatform(events_);
    parts.cards = borrowed<ComputerCardPresenting>(card_);
    parts.hud = borrowed<AgentHUDPresenting>(hud_);
    parts.pointer = borrowed<PointerMarking>(ring_);
    parts.cat = borrowed(cat);
    parts.activity = borrowed(activity);
    session_ = ComputerSession::live(std::move(parts), log, [this] {
        if (stop_) {
            stop_();
        }
    });
}

} // namespace nemi
