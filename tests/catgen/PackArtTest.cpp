#include "CatArt.h"
#include "CatClips.h"
#include "CatPose.h"

#include "core/clips/ClipLibrary.h"
#include "core/frames/FrameMeasures.h"
#include "core/pet/CatSize.h"

#include <QImage>
#include <QPointF>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

namespace nemi::catgen {
namespace {

const std::vector<ClipSpec>& specs()
{
    static const std::vector<ClipSpec> all = packClips();
    return all;
}

const ClipSpec& spec(const QString& name)
{
    const auto& all = specs();
    const auto found = std::find_if(all.begin(), all.end(), [&](const ClipSpec& s) { return s.name == name; });
    EXPECT_NE(found, all.end()) << name.toStdString();
    return *found;
}

// The pack as the app reads it: the clips its movie names make, with its manifest.
const ClipLibrary& library()
{
    static const ClipLibrary pack = [] {
        std::vector<QUrl> movies;
        for (const ClipSpec& s : specs()) {
            if (s.hasMovie()) {
                movies.push_back(QUrl::fromLocalFile(QStringLiteral("/pack/%1.mov").arg(s.name)));
            }
        }
        return ClipLibrary(QUrl::fromLocalFile(QStringLiteral("/pack")), movies, packManifest(specs()),
                           [](const QUrl&) { return std::optional<double>(1); });
    }();
    return pack;
}

int frameCount(const Clip& clip)
{
    const ClipSpec& s = spec(clip.reversed ? *library().override(clip)->reverse : clip.name);
    return s.frames;
}

// A frame of a clip as played: a reversed clip plays its movie last frame first.
QImage frame(const Clip& clip, int f)
{
    if (clip.reversed) {
        const ClipSpec& movie = spec(*library().override(clip)->reverse);
        return renderFrame(movie.pose(movie.frames - 1 - f), movie.mirrored);
    }
    const ClipSpec& s = spec(clip.name);
    return renderFrame(s.pose(f), s.mirrored);
}

QImage first(const Clip& clip)
{
    return frame(clip, 0);
}

QImage last(const Clip& clip)
{
    return frame(clip, frameCount(clip) - 1);
}

PixelRect opaque(const QImage& image)
{
    return FrameMeasures::opaqueBounds(BgraView{image.constBits(), image.width(), image.height(), image.bytesPerLine()});
}

// The share of the cat's pixels (opaque in either picture) that visibly differ.
double differing(const QImage& a, const QImage& b)
{
    int cat = 0, changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (qAlpha(pa[x]) <= 127 && qAlpha(pb[x]) <= 127) {
                continue;
            }
            ++cat;
            const int d = std::max({std::abs(qAlpha(pa[x]) - qAlpha(pb[x])), std::abs(qRed(pa[x]) - qRed(pb[x])),
                                    std::abs(qGreen(pa[x]) - qGreen(pb[x])), std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            changed += d > 24 ? 1 : 0;
        }
    }
    return cat == 0 ? 0 : double(changed) / cat;
}

// The first frame of the loop a pose starts with.
const QImage& poseStart(const QString& pose)
{
    static std::map<QString, QImage> starts;
    if (const auto known = starts.find(pose); known != starts.end()) {
        return known->second;
    }
    const auto loop = ClipLibrary::gaitPoses().contains(pose) ? library().loop(pose, std::nullopt) : library().entryLoop(pose, {});
    EXPECT_TRUE(loop) << pose.toStdString();
    return starts[pose] = loop ? first(*loop) : QImage();
}

std::string name(const Clip& clip)
{
    return clip.name.toStdString();
}

// Every transition starts on the loop of the pose it leaves and ends on the
// loop of the pose it reaches; acts start and end on their pose's loop; the
// jump's phases meet each other and land in the resting pose.
TEST(PackArtTest, ClipsMeetTheLoopsTheyJoin)
{
    constexpr double limit = 0.02;
    int joins = 0;
    for (const Clip& clip : library().clips()) {
        if (clip.kind.isTransition()) {
            EXPECT_LT(differing(first(clip), poseStart(clip.kind.from)), limit) << name(clip) << " starts off its pose";
            EXPECT_LT(differing(last(clip), poseStart(clip.kind.to)), limit) << name(clip) << " ends off its pose";
            ++joins;
        } else if (clip.kind.isAct()) {
            EXPECT_LT(differing(first(clip), poseStart(*clip.pose)), limit) << name(clip) << " starts off its pose";
            EXPECT_LT(differing(last(clip), poseStart(*clip.pose)), limit) << name(clip) << " ends off its pose";
            ++joins;
        }
    }
    EXPECT_GE(joins, 20);
    const auto gather = library().jump(JumpRole::gather), air = library().jump(JumpRole::air), land = library().jump(JumpRole::land);
    ASSERT_TRUE(gather && air && land);
    EXPECT_LT(differing(last(*gather), first(*air)), limit);
    EXPECT_LT(differing(last(*air), first(*land)), limit);
    const auto idle = library().goal(QStringLiteral("idle"), std::nullopt, false);
    ASSERT_TRUE(idle);
    EXPECT_LT(differing(last(*land), poseStart(idle->pose)), limit) << "the landing settles in the resting pose";
}

// Wrapping from the last frame to the first is a step like its neighbours.
TEST(PackArtTest, LoopsCloseWithoutAJump)
{
    for (const Clip& clip : library().clips()) {
        if (!clip.kind.isLoop()) {
            continue;
        }
        const int n = frameCount(clip);
        const QImage a = frame(clip, n - 2), b = frame(clip, n - 1), c = first(clip), d = frame(clip, 1);
        const double around = std::max(differing(a, b), differing(c, d));
        EXPECT_LE(differing(b, c), 1.5 * around + 0.005) << name(clip);
    }
}

// The lowest opaque row of every frame is the floor line (in the air, the
// line the engine moves): no paw floats, nothing sinks through the floor.
TEST(PackArtTest, FeetStandOnTheFloorInEveryFrame)
{
    std::vector<std::pair<const ClipSpec*, int>> frames;
    for (const ClipSpec& s : specs()) {
        for (int f = 0; f < s.frames; ++f) {
            frames.emplace_back(&s, f);
        }
    }
    std::atomic<std::size_t> next = 0;
    std::mutex found;
    std::vector<std::string> off;
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(std::thread::hardware_concurrency(), 1u); ++i) {
        workers.emplace_back([&] {
            QImage image;
            for (std::size_t at = next++; at < frames.size(); at = next++) {
                const auto [s, f] = frames[at];
                const PixelRect bounds = opaque(renderFrame(s->pose(f), s->mirrored));
                if (std::abs(bounds.bottom() - FrameGeometry::floorY) > 1) {
                    const std::lock_guard lock(found);
                    off.push_back(s->name.toStdString() + " frame " + std::to_string(f) + " ends at row " + std::to_string(bounds.bottom()));
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_GT(frames.size(), 1000u);
    EXPECT_TRUE(off.empty()) << off.size() << " frames off the floor, the first: " << (off.empty() ? "" : off.front());
}

// Where the paws touch the floor in a frame: the weighted centres of the
// opaque runs along the row just above the floor line.
std::vector<double> footprints(const QImage& image)
{
    std::vector<double> centres;
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(FrameGeometry::floorY) - 2));
    double weight = 0, moment = 0;
    for (int x = 0; x <= image.width(); ++x) {
        const int a = x < image.width() ? qAlpha(row[x]) : 0;
        if (a > 0) {
            weight += a;
            moment += a * x;
        } else if (weight > 0) {
            if (weight > 255 * 6) {
                centres.push_back(moment / weight);
            }
            weight = moment = 0;
        }
    }
    return centres;
}

// Pixels a frame that a standing paw moves back, measured from the drawing:
// the most common shift of a footprint to one a little behind it in the
// next frame.
double drawnShift(const ClipSpec& gait)
{
    std::map<long, int> shifts; // tenths of a pixel
    for (int f = 0; f < gait.frames; ++f) {
        const auto now = footprints(renderFrame(gait.pose(f)));
        const auto next = footprints(renderFrame(gait.pose((f + 1) % gait.frames)));
        for (const double a : now) {
            for (const double b : next) {
                if (a - b > 0.5 && a - b < 40) {
                    ++shifts[std::lround((a - b) * 10)];
                }
            }
        }
    }
    // The busiest tenth, refined by its neighbours.
    const auto busiest = std::max_element(shifts.begin(), shifts.end(), [](auto& x, auto& y) { return x.second < y.second; });
    double total = 0, sum = 0;
    for (long t = busiest->first - 2; t <= busiest->first + 2; ++t) {
        if (const auto it = shifts.find(t); it != shifts.end()) {
            total += it->second;
            sum += it->second * t / 10.0;
        }
    }
    return sum / total;
}

// The manifest's walk and run speeds are the speeds at which the drawn paws
// stay put on the floor, for the sitting cat drawn at the regular height.
TEST(PackArtTest, SpeedsMatchTheDrawnStride)
{
    const QImage sitting = poseStart(QStringLiteral("sit"));
    const double pointsPerPixel = CatSizes::regularHeight / (FrameGeometry::floorY - opaque(sitting).y);
    const ClipManifest manifest = packManifest(specs());
    ASSERT_TRUE(manifest.walkSpeed && manifest.runSpeed);
    for (const auto& [movie, speed] : {std::pair{"loop-walk", *manifest.walkSpeed}, std::pair{"loop-run", *manifest.runSpeed}}) {
        const double drawn = drawnShift(spec(QString::fromLatin1(movie))) * 24 * pointsPerPixel;
        EXPECT_NEAR(speed, drawn, 0.05 * drawn) << movie;
    }
}

// The same picture: the pose curve's own rounding aside.
bool same(const CatPose& a, const CatPose& b)
{
    return std::all_of(kPoseFields.begin(), kPoseFields.end(), [&](auto field) { return std::abs(a.*field - b.*field) < 1e-6; });
}

// A cat at rest is drawn again only when its picture changes, so the rest
// loops hold each breath's few poses over several frames; the breathing still
// shows, and a loop meets its start without a step of its own.
TEST(PackArtTest, RestLoopsBreatheInAFewHeldPictures)
{
    for (const char* movie : {"idle-sit", "idle-sphinx", "idle-curled", "idle-stand", "idle-stretch"}) {
        const ClipSpec& loop = spec(QString::fromLatin1(movie));
        int changes = 0;
        double deepest = 0;
        for (int f = 0; f < loop.frames; ++f) {
            const CatPose pose = loop.pose(f);
            changes += same(pose, loop.pose((f + 1) % loop.frames)) ? 0 : 1;
            deepest = std::max(deepest, pose.breath - loop.pose(0).breath);
        }
        EXPECT_LE(changes, 12) << movie << ": a new picture every frame";
        EXPECT_GE(changes, 4) << movie;
        EXPECT_GT(deepest, 0.9) << movie << ": the chest no longer swells";
        EXPECT_TRUE(same(loop.pose(loop.frames - 1), loop.pose(0))) << movie << ": the last frame is not the first's picture";
    }
}

// Every loop the cat plays while it stays in a pose (its rest loops, the
// variants of its rest rotation and its answers) is drawn on threes or
// slower: no picture shows for less than three frames, across the wrap from
// the last frame to the first too. The gaits move every frame.
TEST(PackArtTest, LoopsInAPoseHoldEachPictureThreeFrames)
{
    int loops = 0;
    for (const Clip& clip : library().clips()) {
        if (!clip.kind.isLoop() || ClipLibrary::isGaitPose(clip.pose)) {
            continue;
        }
        ++loops;
        const ClipSpec& loop = spec(clip.name);
        std::vector<CatPose> poses;
        for (int f = 0; f < loop.frames; ++f) {
            poses.push_back(loop.pose(f));
        }
        const int n = loop.frames;
        // Runs of one picture, counted from a frame where a new one starts.
        int start = 0;
        while (start < n && same(poses[start], poses[(start + n - 1) % n])) {
            ++start;
        }
        if (start == n) {
            continue; // one picture throughout
        }
        int shortest = n;
        for (int at = start, run = 1; at < start + n; ++at, ++run) {
            if (!same(poses[at % n], poses[(at + 1) % n])) {
                shortest = std::min(shortest, run);
                run = 0;
            }
        }
        EXPECT_GE(shortest, 3) << name(clip) << ": a picture shows for " << shortest << " frames";
    }
    EXPECT_GE(loops, 15);
}

// A strike's contact names the tip of the paw in the contact frame: the paw
// is there, and nothing of the cat lies just beyond it.
TEST(PackArtTest, StrikeContactsSitOnThePawTip)
{
    for (const char* movie : {"act-stand-hit-mid", "act-stand-hit-low"}) {
        const auto clip = library().act(QString::fromLatin1(movie));
        ASSERT_TRUE(clip) << movie;
        const auto contact = library().contact(*clip);
        ASSERT_TRUE(contact) << movie;
        const QImage picture = frame(*clip, static_cast<int>(contact->frame));
        const auto alphaAt = [&](double dx) {
            return qAlpha(picture.pixel(static_cast<int>(std::lround(contact->tip.x + dx)), static_cast<int>(std::lround(contact->tip.y))));
        };
        EXPECT_GT(alphaAt(-3), 127) << movie << ": the paw reaches the tip";
        EXPECT_EQ(alphaAt(4), 0) << movie << ": nothing lies beyond the tip";
    }
}

} // namespace
} // namespace nemi::catgen
