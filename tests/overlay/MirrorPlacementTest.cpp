#include "overlay/MirrorPlacement.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Indices = std::vector<std::size_t>;

// Two 1920 x 1080 screens side by side; the cat, 100 points wide, is drawn
// by the host and copied into a neighbour within 16 points of it.
TEST(MirrorPlacement, ANeighbourWithinTheMarginCopiesAFullyShownCat)
{
    const std::vector<Rect> sideBySide{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    const struct {
        const char* what;
        double catX;
        std::size_t host;
        double alpha;
        std::vector<Rect> frames;
        Indices copies;
    } cases[] = {
        {"well inside its screen", 800, 0, 1, sideBySide, {}},
        {"16 points short of the seam", 1804, 0, 1, sideBySide, {}},
        {"15 points short of the seam", 1805, 0, 1, sideBySide, {1}},
        {"straddling the seam", 1880, 0, 1, sideBySide, {1}},
        {"straddling, hosted by the right screen", 1880, 1, 1, sideBySide, {0}},
        {"straddling while fading", 1880, 0, 0.99, sideBySide, {}},
        {"a single screen", 1880, 0, 1, {{0, 0, 1920, 1080}}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MirrorPlacement::neighbours({c.catX, 100, 100, 120}, c.frames, c.host, c.alpha), c.copies)
            << c.what;
    }
}

} // namespace
} // namespace nemi
