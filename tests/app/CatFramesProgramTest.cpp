// Made cats whose movies' frames are not the size the cat is drawn at, served
// by the stand-in service through their "nemi://cat/" link and put on the
// desktop as a person does: a resting loop four times, or half, the size of
// the other clips (the built-in cat's, with its clips.json), and a resting
// loop of 4096 × 4096 frames drawn a few hundred pixels high. The cat is
// drawn at one size whatever its movies' sizes, and the program holds its
// frames at the size they are drawn at; quick adoptions of such cats read
// one cat at a time.

#include "app/LiveApp.h"
#include "cats/decoding/TestMovies.h"
#include "overlay/CatSlot.h"
#include "overlay/OverlayManager.h"
#include "render/BodyPose.h"
#include "render/ClipCatRenderer.h"
#include "render/ClipFrameFacts.h"
#include "render/PackNumbers.h"

#include "support/overlay/ScreenGrab.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

QByteArray movieFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CatFramesProgramTest : public test::ProgramTest {
protected:
    // Where each clip the desktop cat holds draws its first frame, from the
    // feet, in points: what a person sees of the cat's size and place.
    static std::map<QString, Rect> drawnClips(const OverlayManager& overlay)
    {
        const auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
        const ClipLibrary* library = overlay.catSlot().library();
        std::map<QString, Rect> drawn;
        if (cat == nullptr || library == nullptr) {
            return drawn;
        }
        const PackNumbers numbers = PackNumbers::of(*library);
        for (const Clip& clip : library->clips()) {
            if (const auto decoded = cat->supply().cache().find(clip.name)) {
                const ClipFrameFacts facts(*library, numbers, decoded);
                drawn[clip.name] = cat->placement().hitbox({0, 0}, decoded.get(), 0, facts, BodyPose{});
            }
        }
        return drawn;
    }

    // The desktop cat is one of that folder, showing, and has at least
    // `clips` of the clips it keeps at hand, which come in one order.
    static bool showsFrom(const OverlayManager& overlay, const QString& folder, std::size_t clips)
    {
        const auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
        return cat && overlay.catSlot().library()->directory().toLocalFile().contains(folder)
            && cat->picture() == CatPicture::full && cat->supply().cache().size() >= clips;
    }

    // "mochi" fetched through its link and put on the desktop, showing, with
    // `clips` of its clips at hand.
    static void adoptMochi(LiveApp& app, std::size_t clips)
    {
        app.shell().open(QStringLiteral("nemi://cat/mochi"));
        ASSERT_TRUE(processEventsUntil([&] { return app.catStore().cat(QStringLiteral("mochi")).has_value(); },
            clipsCheckedMs));
        app.catStore().adopt(QStringLiteral("mochi"), &app.catStore(), {}, {});
        ASSERT_TRUE(processEventsUntil(
            [&] { return showsFrom(app.overlay(), QStringLiteral("/mochi/"), clips); }, clipsCheckedMs));
    }

    // The desktop cat has every clip it keeps at hand.
    static bool ready(LiveApp& app)
    {
        const auto* cat = dynamic_cast<const ClipCatRenderer*>(app.overlay().cat());
        return cat != nullptr && cat->loadState() == ClipCatRenderer::LoadState::ready;
    }

    // A resting loop of 40 frames of 4096 × 4096, an orange square in the
    // middle of a transparent field; empty when ffmpeg fails.
    QString largestFramesLoop()
    {
        return movies.make(QStringLiteral("large.mov"),
            QStringLiteral("color=c=orange:s=2048x2048:r=24:d=1.6667,format=rgba,"
                           "pad=4096:4096:1024:1024:color=black@0"),
            {QStringLiteral("-frames:v"), QStringLiteral("40"), QStringLiteral("-c:v"), QStringLiteral("qtrle"),
                QStringLiteral("-pix_fmt"), QStringLiteral("argb")});
    }

    // The built-in cat's pack, its resting loop scaled to `width` × `height`.
    std::vector<std::pair<QString, QByteArray>> builtInWithRestingLoopOf(int width, int height)
    {
        const QDir folder(QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat/Clips"));
        const QString scaled = movies.run(QStringLiteral("idle-sit.mov"),
            {QStringLiteral("-i"), folder.filePath(QStringLiteral("idle-sit.mov")), QStringLiteral("-vf"),
                QStringLiteral("scale=%1:%2").arg(width).arg(height), QStringLiteral("-c:v"), QStringLiteral("qtrle"),
                QStringLiteral("-pix_fmt"), QStringLiteral("argb")});
        std::vector<std::pair<QString, QByteArray>> files{
            {QStringLiteral("cat.json"), R"({"id":"mochi","name":"Mochi","source":"generated"})"}};
        for (const QString& name : folder.entryList(QDir::Files)) {
            const QString path = name == QStringLiteral("idle-sit.mov") ? scaled : folder.filePath(name);
            files.emplace_back(QStringLiteral("Clips/") + name, movieFileBytes(path));
        }
        return files;
    }

    // A cat whose resting loop is the built-in cat's at another size: each
    // clip is drawn where and as large as the built-in cat draws it, from
    // its first picture on and for as long as it is watched.
    void drawsTheBuiltInCatsSizeWithARestingLoopOf(int width, int height)
    {
        serveMochi(builtInWithRestingLoopOf(width, height));
        const std::unique_ptr<LiveApp> launched
            = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
        LiveApp& app = *launched;
        const OverlayManager& overlay = app.overlay();
        // The first clips kept at hand after the resting loop: the loops of
        // the physical states and of the assistant's answers.
        constexpr std::size_t compared = 8;
        ASSERT_TRUE(processEventsUntil([&] { return showsFrom(overlay, QStringLiteral("/vantel-cat/"), compared); },
            clipsCheckedMs));
        const std::map<QString, Rect> builtIn = drawnClips(overlay);

        ASSERT_NO_FATAL_FAILURE(adoptMochi(app, compared));
        const std::map<QString, Rect> mochi = drawnClips(overlay);
        int both = 0;
        for (const auto& [name, box] : mochi) {
            if (!builtIn.contains(name)) {
                continue;
            }
            SCOPED_TRACE(name.toStdString());
            ++both;
            const Rect& was = builtIn.at(name);
            // The resting loop went through another size and back: a pixel or two.
            const double near = name == QStringLiteral("idle-sit") ? 3 : 1;
            EXPECT_NEAR(box.x, was.x, near);
            EXPECT_NEAR(box.y, was.y, near);
            EXPECT_NEAR(box.w, was.w, near);
            EXPECT_NEAR(box.h, was.h, near);
        }
        EXPECT_GE(both, 4);
        // Said, once for each renderer the program makes of the cat.
        const std::vector<QString> lines = logRedaction.lines("nemi.render");
        EXPECT_GE(std::ranges::count(lines,
                      QStringLiteral("Nemi: clip idle-sit is %1x%2 px but the pack's frame is 384 wide: it is "
                                     "scaled to the pack's frame")
                          .arg(width)
                          .arg(height)),
            1);

        // Watched as it plays: a cat all the while, never blank.
        const auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
        bool blank = false;
        processEventsUntil(
            [&] {
                blank = blank || overlay.showsPlaceholder() || cat->picture() != CatPicture::full;
                return false;
            },
            3000);
        EXPECT_FALSE(blank);
        if (!qEnvironmentVariableIsEmpty("NEMI_SCREENSHOTS")) {
            test::grabScreen(display(), QGuiApplication::primaryScreen()->geometry())
                .save(QDir(qEnvironmentVariable("NEMI_SCREENSHOTS"))
                          .filePath(QStringLiteral("cat-resting-loop-%1x%2.png").arg(width).arg(height)));
        }
    }

    test::TestMovies movies;
};

// The built-in cat's clips are 384 × 288; the resting loop four times that.
TEST_F(CatFramesProgramTest, ARestingLoopFourTimesTheOtherClipsSizeDrawsTheCatAtItsSize)
{
    drawsTheBuiltInCatsSizeWithARestingLoopOf(1536, 1152);
}

TEST_F(CatFramesProgramTest, ARestingLoopHalfTheOtherClipsSizeDrawsTheCatAtItsSize)
{
    drawsTheBuiltInCatsSizeWithARestingLoopOf(192, 144);
}

// A cat of 4096 × 4096 frames, a 40-frame resting loop, drawn a few hundred
// pixels high: its reader scales every frame before the program sees it, so
// adopting it raises the program's peak memory by little more than the cat
// drawn at its size, not by its frames at their own.
TEST_F(CatFramesProgramTest, AdoptingACatOfTheLargestFramesKeepsTheProgramsPeakMemoryBounded)
{
    const QString loop = largestFramesLoop();
    ASSERT_FALSE(loop.isEmpty()) << "ffmpeg";
    serveMochi({{QStringLiteral("cat.json"), R"({"id":"mochi","name":"Mochi","source":"generated"})"},
        {QStringLiteral("Clips/idle-sit.mov"), movieFileBytes(loop)}});
    const std::unique_ptr<LiveApp> launched
        = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    // The built-in cat with the clips it keeps at hand: what the program
    // holds before the large cat comes. Its dozens of clips take a while on a
    // loaded machine under the sanitizers.
    ASSERT_TRUE(processEventsUntil(
        [&] { return showsFrom(app.overlay(), QStringLiteral("/vantel-cat/"), 1) && ready(app); }, 4 * clipsCheckedMs));
    ASSERT_TRUE(test::resetPeakResident());
    const double before = test::residentMB();

    // Its resting loop, sharp, is its one clip.
    ASSERT_NO_FATAL_FAILURE(adoptMochi(app, 1));
    ASSERT_TRUE(processEventsUntil([&] { return ready(app); }, 2 * clipsCheckedMs));
    const double peak = test::peakResidentMB();
    EXPECT_LT(peak - before, test::bounds::largestFramesCatMostPeakGrowthMB)
        << before << " MiB before the cat, at most " << peak << " MiB while it was adopted";
}

// Three adoptions within two seconds, as a person clicks through the cards:
// a cat of 4096 × 4096 frames, another such, and the first again. Each newer
// adoption ends the reading of the cat it takes the place of at once, so
// that a few tenths of a second into it the movie readers at work are no
// more than one cat's (each of these frames costs its reader a quarter of a
// gigabyte), and the cat last chosen is the one drawn.
TEST_F(CatFramesProgramTest, QuickAdoptionsReadOneCatAtATime)
{
    const QString loop = largestFramesLoop();
    ASSERT_FALSE(loop.isEmpty()) << "ffmpeg";
    const QByteArray bytes = movieFileBytes(loop);
    serveMochi({{QStringLiteral("cat.json"), R"({"id":"mochi","name":"Mochi","source":"generated"})"},
        {QStringLiteral("Clips/idle-sit.mov"), bytes}});
    serveCat(QStringLiteral("tofu"), QStringLiteral("Tofu"),
        {{QStringLiteral("cat.json"), R"({"id":"tofu","name":"Tofu","source":"generated"})"},
            {QStringLiteral("Clips/idle-sit.mov"), bytes}});
    const std::unique_ptr<LiveApp> launched
        = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    for (const char* id : {"mochi", "tofu"}) {
        app.shell().open(QStringLiteral("nemi://cat/") + QLatin1String(id));
        ASSERT_TRUE(processEventsUntil(
            [&] { return app.catStore().cat(QLatin1String(id)).has_value(); }, clipsCheckedMs))
            << id;
    }
    // Nothing is read any more: the built-in cat has what it keeps at hand,
    // and the made cats' checks and lengths are done.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return showsFrom(app.overlay(), QStringLiteral("/vantel-cat/"), 1) && ready(app)
                && app.movieReaders().readersAtWork() == 0;
        },
        4 * clipsCheckedMs));
    ASSERT_TRUE(test::resetPeakResident());
    const double before = test::residentMB();

    // The readers at work a few tenths of a second into each adoption, and
    // the most at once: those of the first are one cat's, whoever in the
    // program reads it.
    std::vector<std::size_t> atWork;
    std::optional<std::size_t> oneCat;
    std::size_t mostAtWork = 0;
    const auto watchReaders = [&](const std::function<bool()>& done, int timeoutMs) {
        return processEventsUntil(
            [&] {
                mostAtWork = std::max(mostAtWork, app.movieReaders().readersAtWork());
                return done();
            },
            timeoutMs);
    };
    for (const char* id : {"mochi", "tofu", "mochi"}) {
        app.catStore().adopt(QLatin1String(id), &app.catStore(), {}, {});
        ASSERT_TRUE(watchReaders([&] { return app.movieReaders().readersAtWork() > 0; }, clipsCheckedMs)) << id;
        watchReaders([] { return false; }, 600);
        atWork.push_back(app.movieReaders().readersAtWork());
        oneCat = oneCat.value_or(mostAtWork);
    }
    ASSERT_TRUE(watchReaders([&] { return showsFrom(app.overlay(), QStringLiteral("/mochi/"), 1) && ready(app); },
        2 * clipsCheckedMs));
    EXPECT_EQ(app.catStore().activeID(), u"mochi");
    EXPECT_LE(atWork[1], *oneCat) << "readers at work into the second adoption; the most at once: " << mostAtWork;
    EXPECT_LE(atWork[2], *oneCat) << "readers at work into the third adoption; the most at once: " << mostAtWork;
    const double peak = test::peakResidentMB();
    EXPECT_LT(peak - before, test::bounds::largestFramesCatMostPeakGrowthMB)
        << before << " MiB before the adoptions, at most " << peak << " MiB while they ran";
}

} // namespace
} // namespace nemi
