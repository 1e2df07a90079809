#pragma once

#include "cats/decoding/DecodedClip.h"
#include "core/clips/ClipManifest.h"

#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// Where a clip's cat stands, from the footprints of its decoded frames, so
// that the shadow can follow a pose that leans or stretches.
namespace PoseFootprint {

// The middle of the sorted values (the upper middle for an even count);
// 0 for none.
double median(std::vector<double> values);

// The footprints of one clip's frames in source pixels, y down: for loops
// and acts the median over their rest windows, for jumps the frame's own,
// for transitions eased from the opening rest to the closing one by the
// frame's progress between them. `entry` is the clip's manifest entry, whose
// "rest" windows win over the decoded still frames. The medians are taken
// once, so that a frame's footprint is read without sorting or allocating;
// the clip must outlive them.
class Footprints {
public:
    Footprints(const DecodedClip& clip, const ClipOverride* entry);

    // Frame `at` (clamped into the clip); nothing when the clip has no
    // footprint with width there.
    std::optional<QRectF> at(int frame) const;

private:
    // The frame's own footprint.
    std::optional<QRectF> own(std::int64_t frame) const;

    const DecodedClip* m_clip;
    std::int64_t m_count = 0;
    bool m_ownOnly = false;
    // A loop's or act's one footprint, or a transition's ends; each falls
    // back to the frame's own where its frames have none.
    std::optional<QRectF> m_start;
    std::optional<QRectF> m_end;
    std::int64_t m_headEnd = 0;
    std::int64_t m_tailStart = 0;
    bool m_eases = false;
};

// The footprint of frame `at` (clamped into the clip), as Footprints gives it.
std::optional<QRectF> of(const DecodedClip& clip, int at, const ClipOverride* entry);

} // namespace PoseFootprint

} // namespace nemi
