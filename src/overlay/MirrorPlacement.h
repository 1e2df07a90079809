#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"
#include "overlay/CatRendering.h"

#include <cstddef>
#include <vector>

namespace nemi {

class OverlayWindow;
class OverlayWindows;

// Where copies of the cat are drawn while it straddles screens: every window
// other than its host whose frame comes within a margin of the cat's frame
// draws one, so that the part over the seam is not cut off. A cat fading in
// or out is drawn by its host alone (copies would fade out of step).
namespace MirrorPlacement {

// Points around the cat in which a neighbouring window draws a copy of it.
inline constexpr double margin = 16;

// The indices, ascending, of the frames that draw a copy, the host's left out.
std::vector<std::size_t> neighbours(
    const Rect& catFrame, const std::vector<Rect>& frames, std::size_t host, double alpha);

// The same as the renderer takes them: each neighbour's view and the feet in it.
std::vector<CatMirrorPlacement> of(
    const OverlayWindows& windows, const OverlayWindow& host, const Rect& catFrame, Vec2 feet, double alpha);

} // namespace MirrorPlacement
} // namespace nemi
