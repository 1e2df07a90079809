#include "overlay/StrikeGround.h"

#include "core/pet/PetEngine.h"
#include "overlay/PresenceController.h"
#include "overlay/SurfaceFeed.h"

namespace nemi {

StrikeGround::StrikeGround(Readings readings)
    : readings_(std::move(readings))
{
}

StrikeRequest StrikeGround::request(Vec2 target) const
{
    StrikeRequest request;
    request.target = target;
    request.feet = readings_.presence.home().feet;
    request.facing = readings_.presence.home().facing;
    for (const ScreenDesc& screen : readings_.screens) {
        if (!readings_.feed.isHidden(screen.id)) {
            request.displays.push_back(screen);
        }
    }
    request.halfWidth = readings_.engine.config().catWidth / 2;
    request.standHeight = height(readings_.size);
    request.avoid = readings_.panels ? readings_.panels() : std::vector<Rect>{};
    return request;
}

} // namespace nemi
