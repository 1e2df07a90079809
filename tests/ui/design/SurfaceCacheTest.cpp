// A long outline's shadow is drawn from a short one's blur with its middle
// line repeated: it must be the picture one blur of the whole outline gives,
// and growing must not blur again. What the cache holds is bounded by
// bytes, by what is still drawn and by how large one picture may be.

#include "ui/design/SurfaceCache.h"

#include "core/design/NemiElevation.h"
#include "core/design/NemiGlass.h"

#include "support/design/DesignApplication.h"
#include "support/platform/ManualTimers.h"

#include <QApplication>
#include <QPainter>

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

// The shadow as the cache draws it, in a picture of the whole blur's size
// and place.
QImage drawnShadow(SurfaceCache& cache, QSizeF size, const NemiSurfaceShape& shape, const NemiElevationSpec& spec,
    const SurfaceCache::Picture& whole)
{
    QImage image(whole.image.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(whole.image.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    cache.paintShadow(painter, QRectF(-whole.offset, size), shape, spec);
    return image;
}

// A page of the transcript that bubbles are painted on.
class Page {
public:
    Page()
        : image_(640, 3400, QImage::Format_ARGB32_Premultiplied)
    {
    }

    // An answer's bubble of that size, as the transcript paints it.
    void bubble(SurfaceCache& cache, QSizeF size)
    {
        QPainter painter(&image_);
        cache.paint(painter, QRectF(QPointF(30, 30), size), NemiBubbleShape{NemiBubbleShape::Tail::topLeading, 0},
            paletteSurface(NemiPalette::bgElevated, ColorScheme::light, false, NemiElevation::e1), ColorScheme::light);
    }

private:
    QImage image_;
};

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
        const SurfaceCache::Picture whole = SurfaceCache::blurredShadow(each.size, each.shape, each.spec, each.dpr);
        EXPECT_EQ(whole.image.devicePixelRatio(), each.dpr);
        EXPECT_LE(largestDifference(drawnShadow(cache, each.size, each.shape, each.spec, whole), whole.image), 1);
        EXPECT_EQ(cache.blurs(), 1) << "one blur, of the short outline";
        const std::size_t held = cache.bytes();
        EXPECT_LT(held * 2, static_cast<std::size_t>(whole.image.sizeInBytes())) << "only the short outline's blur is held";

        const QSizeF grown = each.size + each.growth;
        const SurfaceCache::Picture longer = SurfaceCache::blurredShadow(grown, each.shape, each.spec, each.dpr);
        EXPECT_LE(largestDifference(drawnShadow(cache, grown, each.shape, each.spec, longer), longer.image), 1);
        EXPECT_EQ(cache.blurs(), 1) << "growing blurred again";
        EXPECT_EQ(cache.bytes(), held) << "growing held another picture";
    }
}

TEST(SurfaceCacheTest, AShortOutlinesShadowIsBlurredWhole)
{
    test::designApplication();
    const NemiElevationSpec spec{NemiRGBA{0, 0, 0, 0.4}, 12, 4};
    const NemiBubbleShape bubble{NemiBubbleShape::Tail::bottomTrailing, 0};
    SurfaceCache cache;
    const SurfaceCache::Picture whole = SurfaceCache::blurredShadow(QSizeF(60, 40), bubble, spec, 1);
    EXPECT_EQ(drawnShadow(cache, QSizeF(60, 40), bubble, spec, whole), whole.image);
    EXPECT_EQ(cache.blurs(), 1);
    drawnShadow(cache, QSizeF(60, 40), bubble, spec, whole);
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
    const SurfaceCache::Picture whole = SurfaceCache::blurredShadow(QSizeF(700, 500), card, spec, 1);
    const auto draw = [&] { drawnShadow(cache, QSizeF(700, 500), card, spec, whole); };
    draw();
    ASSERT_EQ(cache.blurs(), 1);
    for (int i = 0; i < 4; ++i) {
        timers.advance(SurfaceCache::idleTime - 10s);
        draw();
        EXPECT_EQ(timers.pending(), 1u) << "one wait, however often it is asked";
    }
    EXPECT_EQ(cache.blurs(), 1) << "kept while drawn";

    timers.advance(SurfaceCache::idleTime - 1s);
    draw();
    EXPECT_EQ(cache.blurs(), 1);
    timers.advance(SurfaceCache::idleTime);
    EXPECT_EQ(timers.pending(), 0u) << "nothing waits once they are gone";
    EXPECT_EQ(cache.bytes(), 0u);
    draw();
    EXPECT_EQ(cache.blurs(), 2) << "let go after a while unasked, and made again when asked";
}

// Four surfaces repainting a few times a second must not keep a picture
// alive that nothing draws any more: each goes on its own idle time.
TEST(SurfaceCacheTest, APictureNotDrawnForAWhileGoesWhileOthersKeepBeingDrawn)
{
    using namespace std::chrono_literals;
    test::designApplication();
    ManualTimers timers;
    SurfaceCache cache(&timers);
    Page page;
    const QSizeF gone(300, 80);
    const QSizeF drawn(420, 60);
    page.bubble(cache, gone);
    page.bubble(cache, drawn);
    ASSERT_EQ(cache.paints(), 2);
    for (auto waited = 0ms; waited < 2 * SurfaceCache::idleTime; waited += 250ms) {
        timers.advance(250ms);
        page.bubble(cache, drawn);
    }
    EXPECT_EQ(cache.paints(), 2) << "the one drawn all along is kept";
    SurfaceCache fresh;
    page.bubble(fresh, drawn);
    // A held surface's picture has its shadow in it: the shadow's own goes too.
    EXPECT_LE(cache.bytes(), fresh.bytes()) << "holds more than what is still drawn";
    page.bubble(cache, gone);
    EXPECT_EQ(cache.paints(), 3) << "the one not drawn was let go";
}

// However many surfaces are drawn, the pictures held stay within the
// budget; the least recently drawn go first.
TEST(SurfaceCacheTest, WhatIsHeldStaysWithinTheBudgetAndTheLeastRecentlyDrawnGoFirst)
{
    test::designApplication();
    SurfaceCache cache;
    Page page;
    std::size_t most = 0;
    for (int width = 200; width < 600; width += 2) {
        page.bubble(cache, QSizeF(width, 300));
        most = std::max(most, cache.bytes());
    }
    EXPECT_LE(most, SurfaceCache::budgetBytes);
    EXPECT_GT(most, SurfaceCache::budgetBytes / 2) << "the budget is used";
    const int paints = cache.paints();
    page.bubble(cache, QSizeF(598, 300));
    EXPECT_EQ(cache.paints(), paints) << "the latest is held";
    page.bubble(cache, QSizeF(200, 300));
    EXPECT_EQ(cache.paints(), paints + 1) << "the first went to make room";
}

// A bubble an answer streams into is asked for at a new height with every
// piece: once its picture would be large it is painted straight and nothing
// more is held, and the pictures of its past heights go once not drawn,
// leaving what its last height needs.
TEST(SurfaceCacheTest, AGrowingBubbleLeavesNoPicturesOfItsPastSizes)
{
    using namespace std::chrono_literals;
    test::designApplication();
    const struct {
        const char* name;
        double finalHeight;
    } cases[] = {{"small enough for a picture", 500}, {"painted straight", 3300}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ManualTimers timers;
        SurfaceCache cache(&timers);
        Page page;
        std::size_t heldOnceLarge = 0;
        for (double height = 60; height <= each.finalHeight; height += 20) {
            page.bubble(cache, QSizeF(500, height));
            timers.advance(250ms);
            EXPECT_LE(cache.bytes(), SurfaceCache::budgetBytes);
            if (height * 500 * 4 > SurfaceCache::largestKept) {
                if (heldOnceLarge == 0) {
                    heldOnceLarge = cache.bytes();
                }
                EXPECT_LE(cache.bytes(), heldOnceLarge) << "a large height held a picture, at " << height;
            }
        }
        for (auto waited = 0ms; waited < 2 * SurfaceCache::idleTime; waited += 250ms) {
            timers.advance(250ms);
            page.bubble(cache, QSizeF(500, each.finalHeight));
        }
        SurfaceCache fresh;
        page.bubble(fresh, QSizeF(500, each.finalHeight));
        EXPECT_LE(cache.bytes(), fresh.bytes()) << "past heights are still held";
        EXPECT_GT(cache.bytes(), 0u);
    }
}

} // namespace
} // namespace nemi
