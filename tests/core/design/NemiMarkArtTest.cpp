#include "core/RawValue.h"
#include "core/design/NemiExpression.h"
#include "core/design/NemiMarkArt.h"
#include "core/design/NemiSVGPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace nemi {

void PrintTo(const NemiPathElement& e, std::ostream* out)
{
    *out << static_cast<int>(e.kind);
    for (const QPointF& p : e.points) {
        *out << " (" << p.x() << ", " << p.y() << ")";
    }
}

namespace {

NemiPathElement element(NemiPathElement::Kind kind, QPointF a, QPointF b = {}, QPointF c = {})
{
    return {kind, {a, b, c}};
}

TEST(NemiSVGPath, ReadsTheAbsoluteCommandsWithRepeatedArguments)
{
    struct Case {
        const char16_t* data;
        NemiPathData path;
    };
    const Case cases[] = {
        // A move's further pairs draw lines.
        {u"M 10 20 30 40",
            {element(NemiPathElement::Kind::move, {10, 20}), element(NemiPathElement::Kind::line, {30, 40})}},
        // A minus sign or a full stop begins the next number.
        {u"M10-20", {element(NemiPathElement::Kind::move, {10, -20})}},
        {u"M.5.5", {element(NemiPathElement::Kind::move, {0.5, 0.5})}},
        {u"M1.5.5-.25-3",
            {element(NemiPathElement::Kind::move, {1.5, 0.5}), element(NemiPathElement::Kind::line, {-0.25, -3})}},
        {u"M0,0\tL1,2\n3,4 Z",
            {element(NemiPathElement::Kind::move, {0, 0}), element(NemiPathElement::Kind::line, {1, 2}),
                element(NemiPathElement::Kind::line, {3, 4}), element(NemiPathElement::Kind::close, {})}},
        {u"M0 0 Q10 20 30 40",
            {element(NemiPathElement::Kind::move, {0, 0}), element(NemiPathElement::Kind::quad, {10, 20}, {30, 40})}},
        {u"M0 0 C1 2 3 4 5 6 7 8 9 10 11 12",
            {element(NemiPathElement::Kind::move, {0, 0}),
                element(NemiPathElement::Kind::cubic, {1, 2}, {3, 4}, {5, 6}),
                element(NemiPathElement::Kind::cubic, {7, 8}, {9, 10}, {11, 12})}},
        {u"M0 0 L1 1 ZM5 5 L6 6Z",
            {element(NemiPathElement::Kind::move, {0, 0}), element(NemiPathElement::Kind::line, {1, 1}),
                element(NemiPathElement::Kind::close, {}), element(NemiPathElement::Kind::move, {5, 5}),
                element(NemiPathElement::Kind::line, {6, 6}), element(NemiPathElement::Kind::close, {})}},
        // Nothing to draw is an empty path, not a failure.
        {u"", {}},
        {u" ,\n\t ,", {}},
    };
    for (const Case& c : cases) {
        const auto parsed = NemiSVGPath::parse(c.data);
        ASSERT_TRUE(parsed.has_value()) << QString::fromUtf16(c.data).toStdString();
        EXPECT_EQ(*parsed, c.path) << QString::fromUtf16(c.data).toStdString();
    }
}

TEST(NemiSVGPath, RefusesWhatIsOutsideTheSubsetAndDrawsNothingForIt)
{
    for (const char16_t* bad : {
             u"m 10 20", // relative commands
             u"M0 0 H10", u"M0 0 A1 1 0 0 1 5 5", u"M0 0 S1 2 3 4",
             u"10 20", // a number before any command
             u"M10 20Z5", // Z takes no numbers
             u"M10 20 L5", // too few numbers
             u"M10 L20 30", // a command among the numbers
             u"M1e5 0", // no exponent: "e" is a command
             u"M+1 0", // no plus sign
             u"M- 1 0", u"M. 0", // a sign or a point alone
             u"M1 2;", u"M1\r2", // other separators
             u"M\u0663 1", // digits of another script are numbers the conversion refuses
         }) {
        EXPECT_FALSE(NemiSVGPath::parse(bad).has_value()) << QString::fromUtf16(bad).toStdString();
        EXPECT_TRUE(NemiSVGPath::parseOrEmpty(bad).empty());
    }
}

TEST(NemiMarkPaint, ARadialPaintIsAnEllipseOnlyWhenItsRadiiDifferByMoreThanAHundredth)
{
    const auto radial = [](double rx, double ry) { return NemiMarkPaint::Radial{{0, 0}, rx, ry, {}}; };
    EXPECT_FALSE(radial(40, 40).elliptical());
    EXPECT_FALSE(radial(40, 40.005).elliptical());
    EXPECT_FALSE(radial(40.005, 40).elliptical());
    EXPECT_TRUE(radial(40, 40.02).elliptical());
    EXPECT_TRUE(radial(40.02, 40).elliptical());
}

TEST(NemiMarkArt, TheFrameFillsTheShorterSideCentred)
{
    const NemiMarkPlacement wide = NemiMarkArt::placement({200, 100});
    const double s = 100 / 762.69;
    EXPECT_DOUBLE_EQ(wide.scale, s);
    // The frame's corner lands at (50, 0): centred across, flush top and bottom.
    EXPECT_NEAR(wide.offset.x() + s * NemiMarkArt::frameX, 50, 1e-9);
    EXPECT_NEAR(wide.offset.y() + s * NemiMarkArt::frameY, 0, 1e-9);

    const NemiMarkPlacement tall = NemiMarkArt::placement({44, 60});
    EXPECT_DOUBLE_EQ(tall.scale, 44 / 762.69);
    EXPECT_NEAR(tall.offset.x() + tall.scale * NemiMarkArt::frameX, 0, 1e-9);
    EXPECT_NEAR(tall.offset.y() + tall.scale * NemiMarkArt::frameY, 8, 1e-9);
}

TEST(NemiMarkArt, EveryFaceIsTheSharedBaseItsOwnFeaturesAndTheSharedTop)
{
    struct Case {
        NemiExpression expression;
        std::size_t ownLayers;
    };
    constexpr std::size_t base = 20;
    constexpr std::size_t top = 4;
    const Case cases[] = {{NemiExpression::happy, 14}, {NemiExpression::thinking, 13}, {NemiExpression::working, 13},
        {NemiExpression::delighted, 6}, {NemiExpression::sleepy, 5}, {NemiExpression::worried, 13}};
    const auto& happy = NemiMarkArt::layers(NemiExpression::happy);
    for (const Case& c : cases) {
        const auto& layers = NemiMarkArt::layers(c.expression);
        const std::string name = rawValue(c.expression).toStdString();
        ASSERT_EQ(layers.size(), base + c.ownLayers + top) << name;
        for (std::size_t i = 0; i < base; ++i) {
            EXPECT_EQ(layers[i].path, happy[i].path) << name << " base layer " << i;
            EXPECT_EQ(layers[i].fill, happy[i].fill) << name << " base layer " << i;
        }
        for (std::size_t i = 0; i < top; ++i) {
            EXPECT_EQ(layers[layers.size() - top + i].path, happy[happy.size() - top + i].path) << name;
        }
        // Every shape of the art parses; a layer that failed would be empty.
        for (std::size_t i = 0; i < layers.size(); ++i) {
            EXPECT_FALSE(layers[i].path.empty()) << name << " layer " << i;
        }
    }
    EXPECT_EQ(fromRaw<NemiExpression>(u"sleepy"), NemiExpression::sleepy);
    EXPECT_EQ(fromRaw<NemiExpression>(u"Sleepy"), std::nullopt);
}

} // namespace
} // namespace nemi
