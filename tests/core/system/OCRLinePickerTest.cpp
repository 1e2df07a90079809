#include "core/system/LabelRegion.h"
#include "core/system/OCRLinePicker.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

OCRLine line(const char* text, double x, double y, double w = 0.2, double h = 0.05)
{
    return {QString::fromUtf8(text), {x, y, w, h}};
}

std::optional<QString> lineText(const char* t)
{
    return t ? std::optional(QString::fromUtf8(t)) : std::nullopt;
}

TEST(OCRLinePicker, PicksTheLineUnderOrNearestThePoint)
{
    const OCRLine wide = line("Send invoice", 0.1, 0.4, 0.5, 0.1); // centre (0.35, 0.45)
    const OCRLine close = line("Cancel", 0.62, 0.42); // its box 0.02 right of the point
    struct Case {
        const char* what;
        std::vector<OCRLine> lines;
        Vec2 point;
        const char* label;
    };
    const Case cases[] = {
        {"inside a box wins over a nearer centre", {close, wide}, {0.58, 0.45}, "Send invoice"},
        {"the nearest edge", {close, wide}, {0.605, 0.45}, "Send invoice"},
        {"nearer by an edge", {wide, close}, {0.615, 0.45}, "Cancel"},
        {"a tie goes to the first recognised", {line("A", 0.125, 0.25, 0.25, 0.125), line("B", 0.125, 0.5, 0.25, 0.125)},
            {0.25, 0.4375}, "A"},
        {"in either order", {line("B", 0.125, 0.5, 0.25, 0.125), line("A", 0.125, 0.25, 0.25, 0.125)},
            {0.25, 0.4375}, "B"},
        {"diagonal distance", {line("Corner", 0.5, 0.5)}, {0.43, 0.43}, "Corner"},
        {"0.1 away still names", {line("Edge", 0.5, 0.5)}, {0.4, 0.52}, "Edge"},
        {"0.15 away names none", {line("Far", 0.5, 0.5)}, {0.35, 0.52}, nullptr},
        {"a blank nearest line is skipped", {line(" \t ", 0.4, 0.4), line("Next", 0.4, 0.48)}, {0.45, 0.42},
            "Next"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OCRLinePicker::pick(c.lines, c.point).text, lineText(c.label)) << c.what;
    }
}

TEST(OCRLinePicker, GivesEveryLineAsContextTopToBottomThenLeftToRight)
{
    const std::vector<OCRLine> lines = {
        line("  Total: 40 EUR", 0.5, 0.6),
        line("Pay", 0.6, 0.2),
        line("Bank", 0.1, 0.2),
        line("   ", 0.0, 0.0),
        line("first", 0.1, 0.9),
        line("second", 0.1, 0.9),
        line("Ref", 0.9, 0.19999),
    };
    const ScreenText read = OCRLinePicker::pick(lines, {0.0, 0.5});
    EXPECT_EQ(read.text, std::nullopt) << "nothing within 0.1";
    EXPECT_EQ(read.context, lineText("Ref\nBank\nPay\n  Total: 40 EUR\nfirst\nsecond"));
    EXPECT_EQ(OCRLinePicker::pick(lines, {0.55, 0.62}).text, lineText("  Total: 40 EUR")) << "kept as recognised";

    EXPECT_EQ(OCRLinePicker::pick({}, {0.5, 0.5}), ScreenText{});
    EXPECT_EQ(OCRLinePicker::pick({line(" ", 0.5, 0.5)}, {0.5, 0.5}), ScreenText{});
}

TEST(LabelRegion, CentresOnThePointInsideTheDisplayAtAScaleOfAtMostTwo)
{
    struct Case {
        const char* what;
        GlobalPoint point;
        DisplayInfo display;
        GlobalRect area;
        GlobalRect source;
        std::int64_t pixelWidth, pixelHeight;
        Vec2 normalised;
    };
    const DisplayInfo laptop{1, 1440, 900, 2, 0, 0, true};
    const DisplayInfo right{2, 1920, 1080, 3, 1440, -100, false};
    const DisplayInfo tiny{3, 320, 200, 1, -320, 0, false};
    const Case cases[] = {
        {"near the left edge", {20, 450}, laptop, {0, 270, 640, 360}, {0, 270, 640, 360}, 1280, 720, {0.03125, 0.5}},
        {"centred", {720, 450}, laptop, {400, 270, 640, 360}, {400, 270, 640, 360}, 1280, 720, {0.5, 0.5}},
        {"bottom-right corner", {1439, 899}, laptop, {800, 540, 640, 360}, {800, 540, 640, 360}, 1280, 720,
            {639.0 / 640, 359.0 / 360}},
        {"a second display of scale 3", {1500, 0}, right, {1440, -100, 640, 360}, {0, 0, 640, 360}, 1280, 720,
            {60.0 / 640, 100.0 / 360}},
        {"a small display whole at scale 1", {-100, 50}, tiny, {-320, 0, 320, 200}, {0, 0, 320, 200}, 320, 200,
            {220.0 / 320, 0.25}},
    };
    for (const Case& c : cases) {
        const LabelRegion region = LabelRegion::around(c.point, c.display);
        EXPECT_EQ(region.area, c.area) << c.what;
        EXPECT_EQ(region.source, c.source) << c.what;
        EXPECT_EQ(region.pixelWidth, c.pixelWidth) << c.what;
        EXPECT_EQ(region.pixelHeight, c.pixelHeight) << c.what;
        EXPECT_DOUBLE_EQ(region.point.x, c.normalised.x) << c.what;
        EXPECT_DOUBLE_EQ(region.point.y, c.normalised.y) << c.what;
    }
    const LabelRegion empty = LabelRegion::around({0, 0}, DisplayInfo{4, 0, 0, 0.5, 0, 0, false});
    EXPECT_EQ(empty.pixelWidth, 1);
    EXPECT_EQ(empty.pixelHeight, 1);
    EXPECT_EQ(LabelRegion::around({10, 10}, DisplayInfo{5, 300.7, 100, 1.5, 0, 0, false}).pixelWidth, 451)
        << "truncated";
}

} // namespace
} // namespace nemi
