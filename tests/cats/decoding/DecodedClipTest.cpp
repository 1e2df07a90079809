#include "cats/decoding/DecodedClip.h"

#include "cats/decoding/TestMovies.h"
#include "support/cats/BuiltMovieCodec.h"
#include "core/frames/BodyCentroid.h"
#include "core/frames/FrameMeasures.h"
#include "core/frames/RestMeasure.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace nemi {
namespace {

using test::inBox;
using test::rgbaGraph;
using test::stackedMovie;
using test::TestMovies;

// Command-line arguments written as one line.
QStringList args(const char* line)
{
    return QString::fromUtf8(line).split(QLatin1Char(' '));
}

std::vector<int> pixelAt(const QImage& image, int x, int y)
{
    const std::uint8_t* p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

void expectNear(const std::vector<int>& actual, const std::vector<int>& expected, int tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "byte " << i;
    }
}

// A loop clip of the movie at `path`.
Clip clipOf(const QString& path, bool reversed = false)
{
    return Clip{QFileInfo(path).completeBaseName(), QUrl::fromLocalFile(path), ClipKind::loop(), QStringLiteral("sit"),
                {}, reversed, std::nullopt};
}

std::shared_ptr<const DecodedClip> decoded(const QString& path, double scale = 1, bool reversed = false,
    DecodedClip::Pictures pictures = DecodedClip::Pictures::whole)
{
    auto clip = DecodedClip::decode(
        *test::builtMovieCodec(), clipOf(path, reversed), scale, DecodeLimits{}, std::atomic<bool>{false}, pictures);
    EXPECT_TRUE(clip.has_value()) << (clip ? "" : clip.error().message.toStdString());
    return clip.value_or(nullptr);
}

// A 64 × 48 movie, 3 frames at 10 fps, with an opaque box (10, 8, 20, 30) of
// red 200, green 100, blue 0 on a transparent ground.
const QString kBoxGraph =
    rgbaGraph(64, 48, 10, 0.3, QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("0"),
              QStringLiteral("if(%1,255,0)").arg(inBox(10, 8, 20, 30)));

TEST(DecodedClip, MoviesWithTheirOwnAlphaKeepTheirShape)
{
    TestMovies movies;
    const struct {
        const char* name;
        const char* encoder;
        int tolerance;  // lossy codecs may shift colours a little
    } cases[] = {
        {"prores.mov", "-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le", 3},
        {"animation.mov", "-c:v qtrle -pix_fmt argb", 0},
        {"png.mov", "-c:v png -pix_fmt rgba", 0},
        {"vp9.webm", "-c:v libvpx-vp9 -pix_fmt yuva420p -auto-alt-ref 0 -crf 10 -b:v 0", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = movies.make(QString::fromUtf8(c.name), kBoxGraph, args(c.encoder));
        ASSERT_FALSE(path.isEmpty());
        const auto clip = decoded(path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frames.size(), 3u);
        EXPECT_EQ(clip->sourceSize, (PixelSize{64, 48}));
        EXPECT_EQ(clip->pixelSize, (PixelSize{64, 48}));
        EXPECT_EQ(clip->fps, 10);
        for (const PixelRect& b : clip->bounds) {
            EXPECT_EQ(b, (PixelRect{10, 8, 20, 30}));
        }
        for (const PixelRect& f : clip->footprints) {
            EXPECT_EQ(f, (PixelRect{10, 30, 20, 8}));
        }
        EXPECT_EQ(clip->crop, (PixelRect{8, 6, 24, 34}));
        ASSERT_EQ(clip->frames[0].size(), QSize(24, 34));
        // Frames are cropped: the box's centre (20, 23) is at (12, 17).
        expectNear(pixelAt(clip->frames[0], 12, 17), {0, 100, 200, 255}, c.tolerance);
        expectNear(pixelAt(clip->frames[0], 0, 0), {0, 0, 0, 0}, c.tolerance);
        EXPECT_EQ(clip->restFrames, (std::vector<int>{0, 1, 2}));
    }
}

// Frames past a million pixels are decoded by slice threads alone, which
// share one frame: every frame still comes, whole, in its own pixels.
TEST(DecodedClip, LargeFramesDecodedOnSlicesKeepTheirShape)
{
    TestMovies movies;
    const QString largeBox = rgbaGraph(1280, 1024, 10, 0.3, QStringLiteral("200"), QStringLiteral("100"),
                                       QStringLiteral("0"), QStringLiteral("if(%1,255,0)").arg(inBox(320, 256, 640, 512)));
    const struct {
        const char* name;
        const char* encoder;
    } cases[] = {
        {"prores-large.mov", "-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le"},
        {"vp9-large.webm", "-c:v libvpx-vp9 -pix_fmt yuva420p -auto-alt-ref 0 -crf 10 -b:v 0 -deadline realtime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = movies.make(QString::fromUtf8(c.name), largeBox, args(c.encoder));
        ASSERT_FALSE(path.isEmpty());
        const auto clip = decoded(path, 0.25);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frames.size(), 3u);
        EXPECT_EQ(clip->pixelSize, (PixelSize{320, 256}));
        for (const PixelRect& b : clip->bounds) {
            EXPECT_EQ(b, (PixelRect{80, 64, 160, 128}));
        }
        // The box's centre (160, 128) in the crop from (78, 62).
        expectNear(pixelAt(clip->frames[2], 82, 66), {0, 100, 200, 255}, 3);
    }
}

TEST(DecodedClip, WidthsOffEveryVectorBlockKeepEveryRowInPlace)
{
    // Four quarters of their own colour: a row read at the wrong stride
    // shifts the split between left and right, or runs past the frame.
    const struct {
        const char* name;
        const char* encoder;
        int width;
        int height;
        int tolerance;
    } cases[] = {
        {"h264-198.mp4", "-c:v libx264 -qp 0 -pix_fmt yuv420p", 198, 100, 4},
        {"h264-201.mp4", "-c:v libx264 -qp 0 -pix_fmt yuv444p", 201, 75, 4},
        {"prores-201.mov", "-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le", 201, 75, 3},
        {"prores-333.mov", "-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le", 333, 51, 3},
        {"qtrle-333.mov", "-c:v qtrle -pix_fmt argb", 333, 51, 0},
        {"vp9-201.webm", "-c:v libvpx-vp9 -pix_fmt yuva420p -auto-alt-ref 0 -crf 4 -b:v 0", 201, 76, 6},
    };
    TestMovies movies;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = c.width;
        const int h = c.height;
        const QString left = QStringLiteral("if(lt(X,%1),200,40)").arg(w / 2);
        const QString top = QStringLiteral("if(lt(Y,%1),200,40)").arg(h / 2);
        const QString path = movies.make(QString::fromUtf8(c.name),
                                         rgbaGraph(w, h, 10, 0.2, left, top, QStringLiteral("120"), QStringLiteral("255")),
                                         args(c.encoder));
        ASSERT_FALSE(path.isEmpty());
        const auto clip = decoded(path);
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->frames.size(), 2u);
        const QImage& frame = clip->frames[1];
        ASSERT_EQ(frame.size(), QSize(w, h));
        const struct {
            int x;
            int y;
            std::vector<int> bgra;
        } probes[] = {
            {1, 1, {120, 200, 200, 255}},
            {w - 2, 1, {120, 200, 40, 255}},
            {w / 2 - 3, h - 2, {120, 40, 200, 255}},
            {w / 2 + 3, h - 2, {120, 40, 40, 255}},
            // The last row; the last column of an odd-width 4:2:0 movie takes
            // its colour from a chroma sample half outside the picture.
            {w - 2, h - 1, {120, 40, 40, 255}},
        };
        for (const auto& p : probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
            expectNear(pixelAt(frame, p.x, p.y), p.bgra, c.tolerance);
        }
    }
}

TEST(DecodedClip, DecodedAlphaIsTakenAsStraightAndPremultiplied)
{
    // QuickTime Animation keeps the bytes exactly: colour (200, 100, 0) at
    // alpha 128 must come out as (100, 50, 0) at 128.
    TestMovies movies;
    const QString path = movies.make(
        QStringLiteral("half.mov"),
        rgbaGraph(16, 16, 10, 0.1, QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("0"),
                  QStringLiteral("128")),
        args("-c:v qtrle -pix_fmt argb"));
    ASSERT_FALSE(path.isEmpty());
    const auto clip = decoded(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(pixelAt(clip->frames[0], 8, 8), (std::vector<int>{0, 50, 100, 128}));
}

TEST(DecodedClip, ScaleSetsThePixelSizeAndTheMeasuresFollowIt)
{
    TestMovies movies;
    const QString path = movies.make(
        QStringLiteral("big.mov"),
        rgbaGraph(512, 512, 10, 0.1, QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"),
                  QStringLiteral("if(%1,255,0)").arg(inBox(128, 64, 128, 384))),
        args("-c:v qtrle -pix_fmt argb"));
    ASSERT_FALSE(path.isEmpty());

    const auto quarter = decoded(path, 0.25);
    ASSERT_TRUE(quarter);
    EXPECT_EQ(quarter->sourceSize, (PixelSize{512, 512}));
    EXPECT_EQ(quarter->pixelSize, (PixelSize{128, 128}));
    EXPECT_EQ(quarter->bounds.at(0), (PixelRect{32, 16, 32, 96}));
    // The body centre is measured back in the movie's own pixels.
    const auto centre = BodyCentroid::median(quarter->pixels(), quarter->restFrames, 9);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 192, 1);
    EXPECT_NEAR(centre->y, 256, 1);

    // Drawn into a cat's frame a quarter as wide: scaled to it, and measured
    // in that frame's pixels.
    const auto framed = DecodedClip::decode(*test::builtMovieCodec(), clipOf(path), DecodeScale(0.5, 128, {}, {}));
    ASSERT_TRUE(framed);
    EXPECT_EQ((*framed)->movieSize, (PixelSize{512, 512}));
    EXPECT_EQ((*framed)->sourceSize, (PixelSize{128, 128}));
    EXPECT_EQ((*framed)->pixelSize, (PixelSize{64, 64}));
    EXPECT_EQ((*framed)->bounds.at(0), (PixelRect{16, 8, 16, 48}));
    const auto framedCentre = BodyCentroid::median((*framed)->pixels(), (*framed)->restFrames, 9);
    ASSERT_TRUE(framedCentre);
    EXPECT_NEAR(framedCentre->x, 48, 1);
    EXPECT_NEAR(framedCentre->y, 64, 1);

    // Sides that come out at zero or less are one pixel; a scale that is no
    // number at all is refused.
    for (const double scale : {0.001, 0.0, -1e300}) {
        const auto tiny = decoded(path, scale);
        ASSERT_TRUE(tiny) << scale;
        EXPECT_EQ(tiny->pixelSize, (PixelSize{1, 1})) << scale;
    }
    EXPECT_FALSE(DecodedClip::decode(*test::builtMovieCodec(), clipOf(path), std::numeric_limits<double>::quiet_NaN()));
}

TEST(DecodedClip, StackedH264TakesItsAlphaFromTheMatteBelow)
{
    TestMovies movies;
    const QString path = stackedMovie(movies, QStringLiteral("stacked.mp4"), 200, 400);
    ASSERT_FALSE(path.isEmpty());
    const auto clip = decoded(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sourceSize, (PixelSize{200, 200}));
    EXPECT_EQ(clip->pixelSize, (PixelSize{200, 200}));
    EXPECT_EQ(clip->bounds.at(0), (PixelRect{50, 50, 100, 100}));
    EXPECT_EQ(clip->crop, (PixelRect{48, 48, 104, 104}));
    expectNear(pixelAt(clip->frames[0], 52, 52), {50, 100, 200, 255}, 3);
    expectNear(pixelAt(clip->frames[0], 1, 1), {0, 0, 0, 0}, 0);
}

TEST(DecodedClip, H264NotExactlyTwiceAsTallIsAPlainMovie)
{
    TestMovies movies;
    const QString path = stackedMovie(movies, QStringLiteral("tall.mp4"), 200, 402);
    ASSERT_FALSE(path.isEmpty());
    const auto clip = decoded(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sourceSize, (PixelSize{200, 402}));
    // Without alpha of its own every pixel is opaque.
    EXPECT_EQ(clip->bounds.at(0), (PixelRect{0, 0, 200, 402}));
}

TEST(DecodedClip, StackedTestNeedsH264AndExactlyTwiceTheWidth)
{
    const struct {
        const char* codec;
        PixelSize size;
        bool stacked;
    } cases[] = {
        {"h264", {200, 400}, true},  {"h264", {200, 401}, false}, {"h264", {200, 399}, false},
        {"hevc", {200, 400}, false}, {"prores", {200, 400}, false}, {"h264", {0, 0}, false},
    };
    for (const auto& c : cases) {
        const MovieTrack track{c.codec, c.size, 0, 30, {}};
        EXPECT_EQ(DecodedClip::isStacked(track), c.stacked) << c.codec << " " << c.size.width << "x" << c.size.height;
    }
}

TEST(DecodedClip, ATransparentClipKeepsACornerAndHasNoBounds)
{
    TestMovies movies;
    const QString path = movies.make(
        QStringLiteral("clear.mov"),
        rgbaGraph(32, 32, 10, 0.2, QStringLiteral("90"), QStringLiteral("90"), QStringLiteral("90"), QStringLiteral("0")),
        args("-c:v qtrle -pix_fmt argb"));
    ASSERT_FALSE(path.isEmpty());
    const auto clip = decoded(path);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frames.size(), 2u);
    EXPECT_EQ(clip->bounds, (std::vector<PixelRect>{{}, {}}));
    EXPECT_EQ(clip->footprints, (std::vector<PixelRect>{{}, {}}));
    EXPECT_EQ(clip->crop, (PixelRect{0, 0, 3, 3}));
    EXPECT_EQ(clip->frames[0].size(), QSize(3, 3));
}

TEST(DecodedClip, AMovieWithoutAFrameRateGets24AndOneStillFrame)
{
    // At 2,000 fps Matroska stores no frame duration, so one frame has no rate.
    TestMovies movies;
    const QString path = movies.make(QStringLiteral("one.mkv"),
                                     QStringLiteral("color=c=red:s=16x16:r=2000:d=0.0005,format=rgba"),
                                     args("-c:v png"));
    ASSERT_FALSE(path.isEmpty());
    const auto clip = decoded(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames.size(), 1u);
    EXPECT_EQ(clip->fps, 24);
    EXPECT_EQ(clip->restFrames, std::vector<int>{0});
}

TEST(DecodedClip, AReversedClipListsItsFramesAndStillFramesLastFirst)
{
    // The box jumps from x 0 to 10 to 20 and then stays for three frames.
    TestMovies movies;
    const QString x = QStringLiteral("if(lt(N,1),0,if(lt(N,2),10,20))");
    const QString path = movies.make(
        QStringLiteral("move.mov"),
        rgbaGraph(48, 16, 10, 0.6, QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"),
                  QStringLiteral("if(between(X,%1,%1+9)*between(Y,4,11),255,0)").arg(x)),
        args("-c:v qtrle -pix_fmt argb"));
    ASSERT_FALSE(path.isEmpty());
    const auto forward = decoded(path);
    const auto backward = decoded(path, 1, true);
    ASSERT_TRUE(forward && backward);
    ASSERT_EQ(forward->bounds.size(), 6u);
    EXPECT_EQ(forward->bounds.front(), (PixelRect{0, 4, 10, 8}));
    EXPECT_EQ(forward->restFrames, std::vector<int>{0});

    std::vector<PixelRect> reversedBounds(forward->bounds.rbegin(), forward->bounds.rend());
    EXPECT_EQ(backward->bounds, reversedBounds);
    EXPECT_EQ(backward->restFrames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(backward->clip.reversed);
    EXPECT_EQ(backward->frames.front(), forward->frames.back());
}

TEST(DecodedClip, AFrameEqualToAnEarlierOneSharesItsPictureAndShape)
{
    // The box stands at x 0, then 10, then 20 for four frames.
    TestMovies movies;
    const QString x = QStringLiteral("if(lt(N,1),0,if(lt(N,2),10,20))");
    const QString path = movies.make(
        QStringLiteral("still.mov"),
        rgbaGraph(48, 16, 10, 0.6, QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"),
                  QStringLiteral("if(between(X,%1,%1+9)*between(Y,4,11),255,0)").arg(x)),
        args("-c:v qtrle -pix_fmt argb"));
    ASSERT_FALSE(path.isEmpty());
    const auto clip = decoded(path);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frames.size(), 6u);
    ASSERT_EQ(clip->shapes.size(), 6u);
    std::vector<qint64> keys;
    for (const QImage& frame : clip->frames) {
        keys.push_back(frame.cacheKey());
    }
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_NE(keys[1], keys[2]);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), keys[2]), 4) << "the still stretch is one picture";

    // Each shape is the box, in the cropped picture's pixels.
    for (std::size_t i = 0; i < 6; ++i) {
        const PixelRect& box = clip->bounds[i];
        EXPECT_EQ(clip->shapes[i], QRegion(box.x - clip->crop.x, box.y - clip->crop.y, box.width, box.height))
            << "frame " << i;
    }
}

// A clip decoded the plain way: every frame on its own, whole, in order,
// then all cropped together. What a decode must give, however it gets there
// and whether it keeps its pictures whole or packs them as it makes them.
struct PlainDecode {
    std::vector<QImage> frames;
    std::vector<QRegion> shapes;
    std::vector<PixelRect> bounds;
    std::vector<PixelRect> footprints;
    PixelRect crop;
    std::vector<int> restFrames;
};

PlainDecode plainDecode(const QString& path, double scale, bool reversed)
{
    const DecodeLimits limits;
    PlainDecode plain;
    auto reader = test::builtMovieCodec()->open(path, limits);
    if (!reader) {
        ADD_FAILURE() << "the movie cannot be opened";
        return plain;
    }
    const PixelSize source = (*reader)->track().displayedSize;
    const PixelSize size{static_cast<int>(std::round(scale * source.width)),
                         static_cast<int>(std::round(scale * source.height))};
    const auto converter = (*reader)->converter(FrameTarget{size, false});
    std::vector<RestMeasure::Sample> samples;
    std::vector<QImage> whole;
    while (auto frame = (*reader)->nextFrame()) {
        auto converted = converter->convert(*frame);
        if (!converted || !*converted) {
            continue;
        }
        const BgraView view = **converted;
        plain.bounds.push_back(FrameMeasures::opaqueBounds(view));
        plain.footprints.push_back(FrameMeasures::footprint(view, plain.bounds.back()));
        samples.push_back(RestMeasure::sample(view, 160));
        whole.push_back(QImage(view.bytes, view.width, view.height, view.rowBytes, QImage::Format_ARGB32_Premultiplied)
                            .copy());
    }
    if (reversed) {
        std::reverse(whole.begin(), whole.end());
        std::reverse(plain.bounds.begin(), plain.bounds.end());
        std::reverse(plain.footprints.begin(), plain.footprints.end());
        std::reverse(samples.begin(), samples.end());
    }
    plain.crop = FrameMeasures::crop(plain.bounds, size);
    for (const QImage& frame : whole) {
        plain.frames.push_back(frame.copy(plain.crop.x, plain.crop.y, plain.crop.width, plain.crop.height));
        plain.shapes.push_back(DecodedClip::shapeOf(plain.frames.back()));
    }
    plain.restFrames = RestMeasure::stillFrames(samples);
    return plain;
}

TEST(DecodedClip, ADecodeGivesWhatDecodingEveryFrameOnItsOwnGives)
{
    // A box with a faint halo, wider than the crop's margin, that holds still,
    // moves, comes back and holds again: held frames, a frame equal to an
    // earlier but not the previous one, and pixels outside the crop. Large
    // frames are worked on several lanes at once, small ones on one.
    const QString x = QStringLiteral("if(lt(N,3),20,if(lt(N,5),34,if(lt(N,6),48,if(lt(N,8),34,20))))");
    const QString box = QStringLiteral("between(X,%1,%1+15)*between(Y,10,29)").arg(x);
    const QString halo = QStringLiteral("between(X,%1-6,%1+21)*between(Y,4,35)").arg(x);
    const QString alpha = QStringLiteral("if(%1,255,if(%2,60,0))").arg(box, halo);
    TestMovies movies;
    const auto movie = [&](const char* name, int w, int h) {
        return movies.make(QString::fromUtf8(name),
            rgbaGraph(w, h, 10, 1.0, QStringLiteral("X*2"), QStringLiteral("Y*5"), QStringLiteral("90"), alpha),
            args("-c:v qtrle -pix_fmt argb"));
    };
    const QString small = movie("held.mov", 96, 40);
    const QString large = movie("held-large.mov", 640, 480);
    ASSERT_FALSE(small.isEmpty() || large.isEmpty());
    const struct {
        const char* name;
        const QString& path;
        double scale;
        bool reversed;
    } cases[] = {
        {"whole size", small, 1.0, false},
        {"shrunk as the desktop cat draws", small, 0.89, false},
        {"shrunk and reversed", small, 0.89, true},
        {"shrunk by half", small, 0.5, false},
        {"large", large, 0.89, false},
        {"large and reversed", large, 0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlainDecode plain = plainDecode(c.path, c.scale, c.reversed);
        ASSERT_EQ(plain.frames.size(), 10u);
        const auto whole = decoded(c.path, c.scale, c.reversed);
        const auto packed = decoded(c.path, c.scale, c.reversed, DecodedClip::Pictures::packed);
        ASSERT_TRUE(whole && packed);
        EXPECT_LT(packed->frames.heldBytes(), whole->frames.heldBytes()) << "packed as they were made";
        for (const auto& clip : {whole, packed}) {
            EXPECT_EQ(clip->bounds, plain.bounds);
            EXPECT_EQ(clip->footprints, plain.footprints);
            EXPECT_EQ(clip->crop, plain.crop);
            EXPECT_EQ(clip->restFrames, plain.restFrames);
            ASSERT_EQ(clip->frames.size(), plain.frames.size());
            ASSERT_EQ(clip->shapes.size(), plain.shapes.size());
            for (std::size_t i = 0; i < plain.frames.size(); ++i) {
                EXPECT_EQ(clip->frames[i], plain.frames[i]) << "frame " << i;
                EXPECT_EQ(clip->shapes[i], plain.shapes[i]) << "frame " << i;
                for (std::size_t j = 0; j < i; ++j) {
                    EXPECT_EQ(
                        clip->frames[i].cacheKey() == clip->frames[j].cacheKey(), plain.frames[i] == plain.frames[j])
                        << "frames " << j << " and " << i << " share a picture exactly when they are equal";
                }
            }
        }
    }
}

TEST(DecodedClip, ColourTagNamesMatrixPrimariesAndTransfer)
{
    TestMovies movies;
    const QString tagged = movies.make(
        QStringLiteral("tagged.mp4"), QStringLiteral("color=c=red:s=32x32:r=10:d=0.1"),
        args("-c:v libx264 -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc iec61966-2-1"));
    const QString plain = movies.make(QStringLiteral("plain.mov"), kBoxGraph,
                                      args("-c:v qtrle"));
    ASSERT_FALSE(tagged.isEmpty() || plain.isEmpty());
    EXPECT_EQ(decoded(tagged)->colour, QStringLiteral("bt709/bt709/iec61966-2-1"));
    EXPECT_EQ(decoded(plain)->colour, QStringLiteral("-/-/-"));
}

TEST(DecodedClip, OversizeMoviesAreRefusedCleanly)
{
    TestMovies movies;
    const QStringList animation = args("-c:v qtrle");
    const QString wide = movies.make(QStringLiteral("wide.mov"),
                                     QStringLiteral("color=c=red:s=4100x2:r=10:d=0.1,format=argb"), animation);
    const QString box = movies.make(QStringLiteral("box.mov"), kBoxGraph, animation);
    ASSERT_FALSE(wide.isEmpty() || box.isEmpty());

    const auto tooWide = DecodedClip::decode(*test::builtMovieCodec(), clipOf(wide), 1);
    ASSERT_FALSE(tooWide);
    EXPECT_EQ(tooWide.error().message, QStringLiteral("The clip's frames are too large."));

    const auto tooLargeAScale = DecodedClip::decode(*test::builtMovieCodec(), clipOf(box), 100);
    ASSERT_FALSE(tooLargeAScale);
    EXPECT_EQ(tooLargeAScale.error().message, QStringLiteral("The clip's frames are too large."));

    const auto tooMany = DecodedClip::decode(*test::builtMovieCodec(), clipOf(box), 1, DecodeLimits{.maxFrames = 2});
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error().message, QStringLiteral("The clip has too many frames."));
    EXPECT_TRUE(DecodedClip::decode(*test::builtMovieCodec(), clipOf(box), 1, DecodeLimits{.maxFrames = 3}));

    // Three 64 × 48 frames take 36,864 bytes.
    const auto tooHeavy = DecodedClip::decode(*test::builtMovieCodec(), clipOf(box), 1, DecodeLimits{.maxDecodedBytes = 36863});
    ASSERT_FALSE(tooHeavy);
    EXPECT_EQ(tooHeavy.error().message, QStringLiteral("The clip is too large to decode."));
    EXPECT_TRUE(DecodedClip::decode(*test::builtMovieCodec(), clipOf(box), 1, DecodeLimits{.maxDecodedBytes = 36864}));
}

// A movie is drawn as it is meant to be seen: turned upright as its track's
// display matrix asks, its pixels made square by its sample aspect. A red
// bar down the left quarter of a 64 × 32 frame lies along the bottom of the
// 32 × 64 frame turned a quarter anticlockwise; over the left half of a
// 32 × 32 frame of pixels twice as wide as tall, it covers the left half of
// 64 × 32.
TEST(DecodedClip, AMovieIsTurnedUprightAndItsPixelsMadeSquare)
{
    TestMovies movies;
    const QString bar = rgbaGraph(64, 32, 10, 0.3, QStringLiteral("255"), QStringLiteral("0"), QStringLiteral("0"),
        QStringLiteral("if(lt(X,16),255,0)"));
    const QString stored = movies.make(QStringLiteral("bar.mov"), bar, args("-c:v qtrle"));
    const QString turned = movies.remux(QStringLiteral("turned.mov"), stored, args("-metadata:s:v:0 rotate=90"));
    const QString wide = movies.make(QStringLiteral("wide.mov"),
        rgbaGraph(32, 32, 10, 0.3, QStringLiteral("255"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("if(lt(X,16),255,0)")) + QStringLiteral(",setsar=2"),
        args("-c:v qtrle"));
    ASSERT_FALSE(stored.isEmpty() || turned.isEmpty() || wide.isEmpty()) << "ffmpeg";
    const struct {
        const char* what;
        QString movie;
        PixelSize size;
        PixelRect bar;
    } cases[] = {
        {"as stored", stored, {64, 32}, {0, 0, 16, 32}},
        {"turned", turned, {32, 64}, {0, 48, 32, 16}},
        {"pixels twice as wide", wide, {64, 32}, {0, 0, 32, 32}},
    };
    for (const auto& c : cases) {
        const auto clip = decoded(c.movie);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->pixelSize, c.size) << c.what;
        EXPECT_EQ(clip->sourceSize, c.size) << c.what;
        ASSERT_FALSE(clip->bounds.empty()) << c.what;
        EXPECT_EQ(clip->bounds.front(), c.bar) << c.what;
    }
}

// The decoder of this build, counting the frames its readers give and
// setting `stop` once `stopAt` are read: whoever asked for the clip let it go.
class StoppingCodec final : public MovieCodec {
public:
    StoppingCodec(std::atomic<bool>& stop, int stopAt) : stop_(stop), stopAt_(stopAt) {}

    Result<std::unique_ptr<MovieReader>, MovieFault> open(const QString& path, const DecodeLimits& limits) const override
    {
        auto reader = codec_->open(path, limits);
        if (!reader) {
            return std::unexpected(reader.error());
        }
        return std::make_unique<Reader>(std::move(*reader), *this);
    }
    std::optional<double> length(const QString& path) const override { return codec_->length(path); }

    int read() const { return read_; }

private:
    class Reader final : public MovieReader {
    public:
        Reader(std::unique_ptr<MovieReader> reader, const StoppingCodec& codec) : reader_(std::move(reader)), codec_(codec) {}
        const MovieTrack& track() const override { return reader_->track(); }
        std::unique_ptr<BgraConverter> converter(const FrameTarget& target) override { return reader_->converter(target); }
        std::unique_ptr<MovieFrame> nextFrame() override
        {
            auto frame = reader_->nextFrame();
            if (frame && ++codec_.read_ == codec_.stopAt_) {
                codec_.stop_ = true;
            }
            return frame;
        }

    private:
        std::unique_ptr<MovieReader> reader_;
        const StoppingCodec& codec_;
    };

    const MovieCodecHandle codec_ = test::builtMovieCodec();
    std::atomic<bool>& stop_;
    const int stopAt_;
    mutable int read_ = 0;
};

// A decode let go ends at its next frame, its reader with it, rather than
// reading the movie whole for no one.
TEST(DecodedClip, ADecodeStoppedEndsAtItsNextFrame)
{
    TestMovies movies;
    const QString movie
        = movies.make(QStringLiteral("long.mov"), QStringLiteral("color=c=red:s=64x48:r=10:d=3"), args("-c:v qtrle"));
    ASSERT_FALSE(movie.isEmpty());
    std::atomic<bool> stop{false};
    const StoppingCodec codec(stop, 3);
    const auto stopped = DecodedClip::decode(codec, clipOf(movie), 1, DecodeLimits{}, stop);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().message, QStringLiteral("The decode was stopped."));
    EXPECT_EQ(codec.read(), 3) << "of 30";
}

TEST(DecodedClip, WhatIsNotAReadableMovieFails)
{
    TestMovies movies;
    const QString hevc = movies.make(QStringLiteral("hevc.mp4"), QStringLiteral("color=c=red:s=64x64:r=10:d=0.1"),
                                     args("-c:v libx265 -x265-params log-level=error"));
    const QString sound = movies.make(QStringLiteral("sound.mov"), QStringLiteral("sine=d=0.1"),
                                      args("-c:a pcm_s16le"));
    // A playlist dressed as a movie must not make FFmpeg open what it lists.
    const QString target = movies.make(QStringLiteral("target.mov"), kBoxGraph, args("-c:v qtrle"));
    const QString playlist = movies.write(
        QStringLiteral("playlist.mov"),
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + target.toUtf8() + "\n#EXT-X-ENDLIST\n");
    const QString garbage = movies.write(QStringLiteral("garbage.mov"), QByteArray(4096, 'x'));
    ASSERT_FALSE(hevc.isEmpty() || sound.isEmpty() || target.isEmpty() || playlist.isEmpty() || garbage.isEmpty());

    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {hevc, "HEVC clips can't be decoded here."},
        {sound, "The clip has no video."},
        {playlist, "The clip can't be opened."},
        {garbage, "The clip can't be opened."},
        {movies.path(QStringLiteral("missing.mov")), "The clip can't be opened."},
    };
    for (const auto& c : cases) {
        const auto clip = DecodedClip::decode(*test::builtMovieCodec(), clipOf(c.path), 1);
        ASSERT_FALSE(clip) << c.path.toStdString();
        EXPECT_EQ(clip.error().message, QString::fromUtf8(c.message)) << c.path.toStdString();
    }
}

} // namespace
} // namespace nemi
