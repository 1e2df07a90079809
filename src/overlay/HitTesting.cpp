#include "overlay/HitTesting.h"

#include "overlay/PointerMotion.h"

#include <algorithm>

namespace nemi {

namespace {

bool isEmptyMask(const Rect& r)
{
    return !(r.w > 0) || !(r.h > 0);
}

} // namespace

HitTesting::HitTesting(std::function<Rect()> hitbox, std::function<void(bool ignores)> applyIgnoresMouseEvents,
    std::function<Vec2()> pointerLocation, std::unique_ptr<PointerMotion> motion)
    : hitbox_(std::move(hitbox))
    , applyIgnoresMouseEvents_(std::move(applyIgnoresMouseEvents))
    , pointerLocation_(std::move(pointerLocation))
    , motion_(std::move(motion))
{
    pointer_ = pointerLocation_();
    if (motion_) {
        motion_->setOnMotion([this] {
            pointer_ = pointerLocation_();
            refresh(true, pointer_);
        });
    }
    refresh(false, pointer_);
}

Vec2 HitTesting::pointer()
{
    // No motion is reported when the pointer gets elsewhere without moving
    // (another program warps it, a grab ends, a window moves under it):
    // while the cat takes clicks, where it is is read again every time.
    if (!motion_ || !lastIgnores_) {
        pointer_ = pointerLocation_();
    }
    return pointer_;
}

HitTesting::~HitTesting() = default;

void HitTesting::refresh(bool fromPointerEvent, std::optional<Vec2> pointer)
{
    const Rect box = hitbox_();
    const Vec2 p = pointer ? *pointer : this->pointer();
    const bool hasCat = !isEmptyMask(box);

    if (fromPointerEvent && hasCat && onPointerNearCat && box.inset(-wakeMargin, -wakeMargin).contains(p)) {
        onPointerNearCat();
    }

    bool ignores = true;
    if (passThroughCount_ >= 1) {
        ignores = true;
    } else if (capturesMouse) {
        ignores = false;
    } else {
        ignores = !(hasCat && box.contains(p));
    }
    if (ignores == lastIgnores_) {
        return;
    }
    lastIgnores_ = ignores;
    applyIgnoresMouseEvents_(ignores);
}

void HitTesting::beginPassThrough()
{
    ++passThroughCount_;
    refresh(false);
}

void HitTesting::endPassThrough()
{
    passThroughCount_ = std::max(passThroughCount_ - 1, 0);
    refresh(false);
}

void HitTesting::reapply()
{
    applyIgnoresMouseEvents_(lastIgnores_);
}

} // namespace nemi
