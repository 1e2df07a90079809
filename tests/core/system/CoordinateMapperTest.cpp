#include "core/system/CoordinateMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nemi {
namespace {

using A = ComputerAction;

// A 1440 x 900-point display of scale 2 at (100, 50), sent as 1280 x 800,
// in epoch 3.
const ScreenMeta mappedScreen{7, 1280, 800, 2, 100, 50, 1440, 900, 3};
const CoordinateMapper mapper(mappedScreen);
const DisplayLayout mappedLayout{{{7, 1440, 900, 2, 100, 50, true}}};

std::string failureText(const MappingFailure& failure)
{
    return rawValue(failure.outcome).toStdString() + ": " + failure.message.toStdString();
}

template <typename T>
std::string failureText(const Result<T, MappingFailure>& result)
{
    return result ? "ok" : failureText(result.error());
}


std::string outside(std::int64_t x, std::int64_t y)
{
    return "out_of_bounds: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the 1280 x 800 screenshot";
}

TEST(CoordinateMapper, ClampsPixelsWithinTheSlackAndRefusesTheRest)
{
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t tiny = std::numeric_limits<std::int64_t>::min();
    const struct {
        PixelPoint asked;
        std::optional<PixelPoint> clamped; // none: refused with the pixel as asked
    } cases[] = {
        {{0, 0}, PixelPoint{0, 0}},
        {{1279, 799}, PixelPoint{1279, 799}},
        {{-2, 40}, PixelPoint{0, 40}},
        {{-1, -2}, PixelPoint{0, 0}},
        {{1281, 801}, PixelPoint{1279, 799}},
        {{1280, 800}, PixelPoint{1279, 799}},
        {{-3, 40}, std::nullopt},
        {{1282, 40}, std::nullopt},
        {{40, 802}, std::nullopt},
        {{40, -3}, std::nullopt},
        {{huge, 0}, std::nullopt},
        {{tiny, tiny}, std::nullopt},
        {{0, huge}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = mapper.clamped(c.asked);
        if (c.clamped) {
            EXPECT_EQ(got, *c.clamped) << c.asked.x << ", " << c.asked.y << ": " << failureText(got);
        } else {
            EXPECT_EQ(failureText(got), outside(c.asked.x, c.asked.y));
        }
    }
    EXPECT_EQ(failureText(mapper.clamped({-3, 40})), "out_of_bounds: (-3, 40) is outside the 1280 x 800 screenshot");
    EXPECT_EQ(
        failureText(mapper.clamped({1290, 40})), "out_of_bounds: (1290, 40) is outside the 1280 x 800 screenshot");

    const CoordinateMapper strict(mappedScreen, -4);
    EXPECT_EQ(strict.edgeSlack(), 0) << "a negative slack is none";
    EXPECT_FALSE(strict.clamped({-1, 0}));
    EXPECT_EQ(CoordinateMapper(mappedScreen, 10).clamped({1289, -10}), (PixelPoint{1279, 0}));
}

TEST(CoordinateMapper, MapsPixelsToDevicePixelsOfTheDisplayAndNeverItsFarEdge)
{
    const struct {
        PixelPoint pixel;
        GlobalPoint local; // from the display's corner
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{1279, 799}, {1439, 899}}, // the last device pixel, not 1440 x 900
        {{1281, 801}, {1439, 899}}, // clamped first
        {{640, 400}, {720, 450}},
        {{1, 1}, {1, 1}}, // 1.125 snaps to the nearest half point
        {{3, 3}, {3.5, 3.5}}, // 3.375
    };
    for (const auto& c : cases) {
        const auto mapped = mapper.map(c.pixel);
        ASSERT_TRUE(mapped) << failureText(mapped);
        EXPECT_EQ(mapped->point, (GlobalPoint{100 + c.local.x, 50 + c.local.y})) << c.pixel.x << ", " << c.pixel.y;
        EXPECT_EQ(mapped->display, 7);
    }
    for (std::int64_t x = 0; x < 1280; x += 7) {
        const double local = mapper.map({x, 0})->point.x - 100;
        EXPECT_EQ(std::fmod(local, 0.5), 0) << "pixel " << x << " maps between device pixels: " << local;
    }
    EXPECT_EQ(failureText(mapper.map({1282, 0})), outside(1282, 0));

    // A display of one point: every pixel maps to its corner.
    const CoordinateMapper speck({1, 4, 4, 1, 10, 20, 1, 1, 0});
    EXPECT_EQ(speck.map({3, 3})->point, (GlobalPoint{10, 20}));
    // Without a scale, whole points.
    ScreenMeta unscaled = mappedScreen;
    unscaled.scale = 0;
    EXPECT_EQ(CoordinateMapper(unscaled).map({3, 3})->point, (GlobalPoint{103, 53}));
    EXPECT_EQ(mapper.exactPoint({1280, 800}), (GlobalPoint{1540, 950})) << "neither snapped nor clamped";
}

TEST(CoordinateMapper, FindsThePixelThatShowsAPoint)
{
    const struct {
        GlobalPoint point;
        std::optional<PixelPoint> pixel;
    } cases[] = {
        {{100, 50}, PixelPoint{0, 0}},
        {{99.5, 49.5}, PixelPoint{0, 0}}, // half a point of slack
        {{99.4, 50}, std::nullopt},
        {{1540.4, 950.4}, PixelPoint{1279, 799}},
        {{1540.5, 60}, std::nullopt},
        {{101.125, 51.125}, PixelPoint{1, 1}}, // exactly on a pixel boundary
        {{820, 500}, PixelPoint{640, 400}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapper.pixel(c.point), c.pixel) << c.point.x << ", " << c.point.y;
    }
    ScreenMeta flat = mappedScreen;
    flat.pointsHeight = 0;
    EXPECT_EQ(CoordinateMapper(flat).pixel({100, 50}), std::nullopt);
}

TEST(CoordinateMapper, RefusesAScreenshotOfAnotherEpochBeforeReadingTheLayout)
{
    auto moved = [](double dx, double dw) {
        DisplayLayout changed = mappedLayout;
        changed.displays[0].originX += dx;
        changed.displays[0].pointsWidth += dw;
        return changed;
    };
    DisplayLayout rescaled = mappedLayout;
    rescaled.displays[0].scale = 1;
    rescaled.displays[0].main = false;
    const std::string changedScreen
        = "screen_changed: the screen changed since the last screenshot (display setup, resolution or workspace)";
    const std::string changedDisplay = "screen_changed: the display in the last screenshot changed or was removed";
    const struct {
        DisplayLayout layout;
        std::int64_t epoch;
        std::string expected;
    } cases[] = {
        {mappedLayout, 3, "ok"},
        {rescaled, 3, "ok"}, // the scale and main flag are not compared
        {mappedLayout, 4, changedScreen},
        {DisplayLayout{}, 2, changedScreen}, // the epoch is checked first
        {moved(1, 0), 3, changedDisplay},
        {moved(0, -1), 3, changedDisplay},
        {DisplayLayout{}, 3, changedDisplay},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureText(mapper.check(c.layout, c.epoch)), c.expected) << c.epoch;
    }
    EXPECT_EQ(failureText(mapper.check(3)), "ok");
    EXPECT_EQ(failureText(mapper.check(0)), changedScreen);
}

TEST(CoordinateMapper, CropsAZoomToThePictureAndTheLongEdge)
{
    const std::string outsideZoom = "out_of_bounds: the zoom region is outside the 1280 x 800 screenshot";
    const std::string emptyZoom = "out_of_bounds: the zoom region must have x0 < x1 and y0 < y1";
    const struct {
        PixelRegion asked;
        std::string failure; // empty: cropped to `region`
        PixelRegion region;
    } refusals[] = {
        {{0, 0, 0, 10}, emptyZoom, {}},
        {{10, 20, 5, 30}, emptyZoom, {}},
        {{1281, 0, 1282, 10}, outsideZoom, {}}, // both edges pulled to 1280
        {{-3, 0, 10, 10}, outsideZoom, {}},
        {{0, 0, 10, 803}, outsideZoom, {}},
        {{-2, -1, 1282, 802}, "", {0, 0, 1280, 800}},
        {{1278, 798, 1280, 800}, "", {1278, 798, 1280, 800}},
    };
    for (const auto& c : refusals) {
        const auto crop = mapper.zoom(c.asked, 1280);
        if (c.failure.empty()) {
            ASSERT_TRUE(crop) << failureText(crop);
            EXPECT_EQ(crop->region, c.region);
        } else {
            EXPECT_EQ(failureText(crop), c.failure) << c.asked.x0 << ", " << c.asked.x1;
        }
    }

    // The whole picture at the display's density is 2880 x 1800, cut to the edge.
    const auto whole = mapper.zoom({0, 0, 1280, 800}, 1280);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->outputWidth, 1280);
    EXPECT_EQ(whole->outputHeight, 800);
    EXPECT_EQ(whole->localPoints, (GlobalRect{0, 0, 1440, 900}));
    EXPECT_EQ(whole->sourcePoints, (GlobalRect{100, 50, 1440, 900}));
    const auto uncut = mapper.zoom({0, 0, 1280, 800}, 0);
    EXPECT_EQ(uncut->outputWidth, 2880) << "no long edge: the display's own density";
    EXPECT_EQ(uncut->outputHeight, 1800);

    const auto corner = mapper.zoom({128, 80, 256, 160}, 1280);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->localPoints, (GlobalRect{144, 90, 144, 90}));
    EXPECT_EQ(corner->outputWidth, 288);
    EXPECT_EQ(corner->outputHeight, 180);
    // Every pixel of the zoomed picture lands inside the region.
    EXPECT_EQ(corner->fullFramePixel(0, 0), (PixelPoint{128, 80}));
    EXPECT_EQ(corner->fullFramePixel(287, 179), (PixelPoint{255, 159}));
    EXPECT_EQ(corner->fullFramePixel(144, 90), (PixelPoint{192, 120}));
    EXPECT_EQ(corner->fullFramePixel(5000, -5000), (PixelPoint{255, 80}));
    EXPECT_EQ(whole->fullFramePixel(1279, 799), (PixelPoint{1279, 799}));
}

TEST(CoordinateMapper, ResolvesEveryPointOfAStepOrTheFirstThatFails)
{
    const auto resolve = [](const A& action, const std::optional<DisplayLayout>& with = mappedLayout) {
        return mapper.resolve(action, with, CoordinateMapper::maxZoomEdge);
    };

    const auto drag = resolve({A::Drag{{-1, 10}, {1281, 801}, {KeyModifier::shift}}});
    ASSERT_TRUE(drag) << failureText(drag);
    EXPECT_EQ(drag->action, (A{A::Drag{{0, 10}, {1279, 799}, {KeyModifier::shift}}})) << "pixels clamped in place";
    ASSERT_EQ(drag->points.size(), 2u);
    EXPECT_EQ(drag->points[0], (MappedPoint{{0, 10}, {100, 61.5}, 7}));
    EXPECT_EQ(drag->points[1].point, (GlobalPoint{1539, 949}));
    EXPECT_EQ(drag->zoom, std::nullopt);

    const A pointless{A::Click{ClickKind::right, std::nullopt, {}}};
    const auto click = resolve(pointless);
    ASSERT_TRUE(click);
    EXPECT_EQ(click->action, pointless);
    EXPECT_TRUE(click->points.empty());

    const A scroll{A::Scroll{ScrollDirection::up, 3, PixelPoint{1280, 0}, {}}};
    EXPECT_EQ(resolve(scroll)->action, (A{A::Scroll{ScrollDirection::up, 3, PixelPoint{1279, 0}, {}}}));
    EXPECT_EQ(resolve({A::MouseMove{{5, 5}}})->points.size(), 1u);
    EXPECT_EQ(resolve({A::Type{QStringLiteral("hi")}})->action, (A{A::Type{QStringLiteral("hi")}}));

    const auto zoom = resolve({A::Zoom{{-2, 0, 1282, 800}}});
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->action, (A{A::Zoom{{0, 0, 1280, 800}}}));
    EXPECT_TRUE(zoom->points.empty());
    EXPECT_EQ(zoom->zoom->outputWidth, 1280);

    // The screenshot's display has shrunk on its right: a drag ending there is
    // on no display, named by the end's clamped pixel.
    DisplayLayout narrowed = mappedLayout;
    narrowed.displays[0].pointsWidth = 720;
    EXPECT_EQ(failureText(resolve({A::Drag{{10, 10}, {1281, 20}, {}}}, narrowed)),
        "out_of_bounds: (1279, 20) is not on any display");
    EXPECT_TRUE(resolve({A::Drag{{10, 10}, {1281, 20}, {}}}, std::nullopt)) << "no layout, no display test";
    EXPECT_EQ(failureText(resolve({A::Drag{{-3, 10}, {1290, 20}, {}}})), outside(-3, 10)) << "the first failure stops";
}

} // namespace
} // namespace nemi
