#pragma once

#include "cats/decoding/DecodedClip.h"
#include "core/clips/ClipLibrary.h"
#include "core/geometry/Vec2.h"
#include "render/Mirroring.h"
#include "render/PoseFootprint.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace nemi {

struct PackNumbers;

// What playback reads of the playing clip in every frame: its manifest
// entry, its carry, speed and sides, each frame's drawing offset and
// footprint. Looking them up means lowering the clip's name and searching
// the manifest and the pack's numbers, and a footprint is a median over the
// clip's rest windows, several times a frame while the picture itself may
// not change for seconds; so each is worked out once per decoded clip. The
// facts do not keep the clip: they are read only while it plays.
class ClipFrameFacts {
public:
    ClipFrameFacts() = default;
    ClipFrameFacts(const ClipLibrary& library, const PackNumbers& numbers, const std::shared_ptr<const DecodedClip>& clip);

    // The clip these facts are of; none for the empty facts.
    const DecodedClip* clip() const { return m_clip; }
    // The clip is gone: these facts are of nothing (another decode may be
    // made where it was).
    bool outlived() const { return m_owner.expired(); }
    const ClipOverride* entry() const { return m_entry; }
    const std::optional<ClipCarry>& carry() const { return m_carry; }
    // The clip's playback factor before hurrying and landing.
    double speed() const { return m_speed; }
    const Mirroring::Sides& sides() const { return m_sides; }
    // The frame's drawing offset, made safe, in source pixels.
    Vec2 offset(int frame) const;
    // The clip's footprint at the frame (clamped into the clip), in source
    // pixels, y down.
    std::optional<QRectF> footprint(int frame) const;

private:
    const ClipLibrary* m_library = nullptr;
    std::weak_ptr<const DecodedClip> m_owner;
    const DecodedClip* m_clip = nullptr;
    const ClipOverride* m_entry = nullptr;
    std::optional<ClipCarry> m_carry;
    double m_speed = 1;
    Mirroring::Sides m_sides;
    std::vector<Vec2> m_offsets;
    std::optional<PoseFootprint::Footprints> m_footprints;
};

} // namespace nemi
