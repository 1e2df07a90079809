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

// The overlay's paw and the activity, which the session only borrows: both
// are made before computer use and outlive it.
template <typename Seam>
std::shared_ptr<Seam> borrowed(Seam& seam)
{
    return std::shared_ptr<Seam>(std::shared_ptr<void>(), &seam);
}

} // namespace

ComputerUse::ComputerUse(Parts parts)
    : textReader_(std::move(parts.textReader))
    , events_(X11SyntheticEvents::openForQt())
    , origin_(inputOriginOf(events_, parts))
    , pointerMoves_(pointerMovesOf(events_, parts))
    , hud_(std::make_shared<AgentHUDController>(parts.design, parts.shaper, parts.compositor, pointerMoves_.get()))
    , ring_(std::make_shared<PointerMarkController>(parts.shaper, parts.compositor))
    , card_(std::make_shared<ComputerCardController>(ComputerCardController::Parts{
          .design = parts.design,
          .shaper = parts.shaper,
          .compositor = parts.compositor,
          .keys = keys_,
          .origin = *origin_,
          .announcer = parts.announcer,
      }))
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
    parts.platform = openX11ComputerPlatform(events_, textReader_);
    parts.cards = card_;
    parts.hud = hud_;
    parts.pointer = ring_;
    parts.cat = borrowed(cat);
    parts.activity = borrowed(activity);
    session_ = ComputerSession::live(std::move(parts), log, [this] {
        if (stop_) {
            stop_();
        }
    });
}

} // namespace nemi
