#include "core/frames/Premultiply.h"

#include <cstdint>
#include <cstring>

namespace nemi {
namespace {

// colour × alpha / 255 rounded to nearest, exact for all byte pairs.
inline std::uint8_t scaled(unsigned colour, unsigned alpha)
{
    const unsigned t = colour * alpha + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

} // namespace

void premultiply(MutableBgraView pixels)
{
    premultiply(pixels, pixels);
}

void premultiply(BgraView straight, MutableBgraView out)
{
    // Most pixels of a clip's frame are clear or opaque, which need no
    // arithmetic: a clear one is all zero, an opaque one stays as it is.
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* p = straight.row(y);
        std::uint8_t* o = out.row(y);
        for (int x = 0; x < out.width; ++x, p += 4, o += 4) {
            const unsigned a = p[3];
            if (a == 0) {
                std::memset(o, 0, 4);
            } else if (a == 255) {
                std::memmove(o, p, 4);
            } else {
                o[0] = scaled(p[0], a);
                o[1] = scaled(p[1], a);
                o[2] = scaled(p[2], a);
                o[3] = static_cast<std::uint8_t>(a);
            }
        }
    }
}

void premultiplyWithMatte(BgraView colour, BgraView matte, MutableBgraView out)
{
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* c = colour.row(y);
        const std::uint8_t* m = matte.row(y);
        std::uint8_t* o = out.row(y);
        for (int x = 0; x < out.width; ++x, c += 4, m += 4, o += 4) {
            const unsigned a = m[1];
            o[0] = scaled(c[0], a);
            o[1] = scaled(c[1], a);
            o[2] = scaled(c[2], a);
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
}

} // namespace nemi
