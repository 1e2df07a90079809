#pragma once

#include "core/frames/BgraView.h"

namespace nemi {

// Turns straight-alpha pixels into premultiplied ones in place, rounding
// each colour byte to the nearest value of colour × alpha / 255.
void premultiply(MutableBgraView pixels);

// The same from `straight` into `out`, which has its size (or is it).
void premultiply(BgraView straight, MutableBgraView out);

// Builds a premultiplied frame from a stacked movie's two halves: the colour
// of `colour` and, as alpha, the green byte of `matte` at the same place.
// All three views must have the same size.
void premultiplyWithMatte(BgraView colour, BgraView matte, MutableBgraView out);

} // namespace nemi
