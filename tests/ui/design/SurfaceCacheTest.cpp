// A long outline's shadow is made from a short one's blur with its middle
// line repeated: it must be the picture one blur of the whole outline gives,
// and growing must not blur again.

#include "ui/design/SurfaceCache.h"

#include "core/design/NemiElevation.h"

#include "support/design/DesignApplication.h"
#include "support/platform/ManualTimers.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace nemi {
namespace {

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(left[x]) - qRed(right[x])),
                std::abs(qGreen(left[x]) - qGreen(right[x])), std::abs(qBlue(left[x]) - qBlue(right[x])),
                std::abs(qAlpha(left[x]) - qAlpha(right[x]))});
        }
    }
    return largest;
}

TEST(SurfaceCacheTest, ALongOutlinesShadowIsTheWholeBlurAndGrowingItBlursNothingMore)
{
    test::designApplication();
    const NemiElevationSpec soft{NemiRGBA{0.1, 0.05, 0.2, 0.35}, 18, 6};
    const NemiElevationSpec tight{NemiRGBA{0, 0, 0, 0.5}, 4, 1};
    const struct {
        const char* name;
        QSizeF size;
        NemiSurfaceShape shape;
        NemiElevationSpec spec;
        double dpr;
        // Growth that keeps the corners and where the far edges fall within
        // their pixels (a short outline is blurred once per such fraction).
        QSizeF growth;
    } cases[] = {
        {"a tall answer bubble", {520, 900}, NemiBubbleShape{NemiBubbleShape::Tail::topLeading, 0}, soft, 1, {9, 17}},
        {"a tall question bubble at 2x", {300.5, 640.25}, NemiBubbleShape{NemiBubbleShape::Tail::bottomTrailing, 0},
            soft, 2, {9, 17}},
        {"a wide short bubble", {800, 48}, NemiBubbleShape{NemiBubbleShape::Tail::topLeading, 0}, tight, 1.5, {10, 0}},
        {"a narrow tall bubble", {30, 400}, NemiBubbleShape{NemiBubbleShape::Tail::bottomTrailing, 0}, soft, 1, {0, 17}},
        {"a card with round corners", {700, 500}, NemiPillShape{24, 0}, soft, 1.25, {8, 16}},
        {"a long capsule", {600, 36}, NemiPillShape::capsule(), tight, 2, {9, 0}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        SurfaceCache cache;
        const SurfaceCache::Picture& made = cache.shadow(each.size, each.shape, each.spec, each.dpr);
        const SurfaceCache::Picture whole = SurfaceCache::blurredShadow(each.size, each.shape, each.spec, each.dpr);
        ASSERT_EQ(made.image.size(), whole.image.size());
        EXPECT_EQ(made.offset, whole.offset);
        EXPECT_EQ(made.image.devicePixelRatio(), each.dpr);
        EXPECT_LE(largestDifference(made.image, whole.image), 1);
        EXPECT_EQ(cache.blurs(), 1) << "one blur, of the short outline";

        const QSizeF grown = each.size + each.growth;
        const SurfaceCache::Picture& longer = cache.shadow(grown, each.shape, each.spec, each.dpr);
        EXPECT_EQ(cache.blurs(), 1) << "growing blurred again";
        EXPECT_LE(largestDifference(longer.image, SurfaceCache::blurredShadow(grown, each.shape, each.spec, each.dpr).image), 1);
    }
}

TEST(SurfaceCacheTest, AShortOutlinesShadowIsBlurredWhole)
{
    test::designApplication();
    const NemiElevationSpec spec{NemiRGBA{0, 0, 0, 0.4}, 12, 4};
    const NemiBubbleShape bubble{NemiBubbleShape::Tail::bottomTrailing, 0};
    SurfaceCache cache;
    const SurfaceCache::Picture& made = cache.shadow(QSizeF(60, 40), bubble, spec, 1);
    EXPECT_EQ(made.image, SurfaceCache::blurredShadow(QSizeF(60, 40), bubble, spec, 1).image);
    EXPECT_EQ(cache.blurs(), 1);
    cache.shadow(QSizeF(60, 40), bubble, spec, 1);
    EXPECT_EQ(cache.blurs(), 1) << "kept";
}

// A window's shadows and surfaces are megabytes of no use once it is gone:
// the cache lets them go once none was asked for a while, and keeps them
// while they are drawn.
TEST(SurfaceCacheTest, PicturesNotAskedForAWhileGoAndOnlyThen)
{
    using namespace std::chrono_literals;
    test::designApplication();
    ManualTimers timers;
    const NemiElevationSpec spec{NemiRGBA{0, 0, 0, 0.4}, 12, 4};
    const NemiPillShape card{24, 0};
    SurfaceCache cache(&timers);
    cache.shadow(QSizeF(700, 500), card, spec, 1);
    ASSERT_EQ(cache.blurs(), 1);
    for (int i = 0; i < 4; ++i) {
        timers.advance(SurfaceCache::idleTime - 10s);
        cache.shadow(QSizeF(700, 500), card, spec, 1);
        EXPECT_EQ(timers.pending(), 1u) << "one wait, however often it is asked";
    }
    EXPECT_EQ(cache.blurs(), 1) << "kept while drawn";

    timers.advance(SurfaceCache::idleTime - 1s);
    cache.shadow(QSizeF(700, 500), card, spec, 1);
    EXPECT_EQ(cache.blurs(), 1);
    timers.advance(SurfaceCache::idleTime);
    EXPECT_EQ(timers.pending(), 0u) << "nothing waits once they are gone";
    cache.shadow(QSizeF(700, 500), card, spec, 1);
    EXPECT_EQ(cache.blurs(), 2) << "let go after a while unasked, and made again when asked";
}

} // namespace
} // namespace nemi
