// Made cats that the stand-in service serves through their "nemi://cat/"
// link, each a copy of the built-in cat's pack with one clip the renderer
// will not play, through the program as a person meets them: a cat whose
// resting loop is too long is turned away as it is fetched, one whose act
// is in HEVC comes without that act, and a cat whose resting loop stops
// playing after it went on the desktop gives way to the placeholder within a
// reader's deadline. The desktop always shows a cat.

#include "app/LiveApp.h"
#include "cats/decoding/TestMovies.h"
#include "cats/decoding/linux/DecoderProcesses.h"
#include "core/cats/CatCopy.h"
#include "overlay/CatSlot.h"
#include "overlay/OverlayManager.h"
#include "render/ClipCatRenderer.h"

#include "support/program/ProgramTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>
#include <vector>
#include <optional>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// What the program may take over a movie reader that does not answer, and
// room on top of it for a loaded machine.
constexpr auto packReaderDeadline = DecoderProcesses::patient.reply;
constexpr auto packReaderSlack = 10s;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CatPackProgramTest : public test::ProgramTest {
protected:
    // The files of "mochi": its profile and the built-in cat's clips, with
    // `changed` put in their place or beside them.
    static std::vector<std::pair<QString, QByteArray>> builtInClipsWith(const std::map<QString, QByteArray>& changed)
    {
        std::map<QString, QByteArray> clips;
        const QDir folder(QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat/Clips"));
        for (const QString& name : folder.entryList(QDir::Files)) {
            clips[QStringLiteral("Clips/") + name] = fileBytes(folder.filePath(name));
        }
        for (const auto& [path, bytes] : changed) {
            clips[path] = bytes;
        }
        std::vector<std::pair<QString, QByteArray>> files{
            {QStringLiteral("cat.json"), R"({"id":"mochi","name":"Mochi","source":"generated"})"}};
        files.insert(files.end(), clips.begin(), clips.end());
        return files;
    }

    std::unique_ptr<LiveApp> launchFetchingMochi()
    {
        return launchApp(
            Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)}, QStringLiteral("nemi://cat/mochi"));
    }

    // A movie of 6000 frames, three times as many as may be decoded, of a
    // size a cat is drawn at; empty when ffmpeg fails.
    QByteArray tooLongLoop()
    {
        return fileBytes(movies.make(QStringLiteral("long.mov"), QStringLiteral("color=c=gray:s=256x256:r=24:d=250"),
            {QStringLiteral("-c:v"), QStringLiteral("qtrle")}));
    }

    // The desktop shows the cat drawn from clips, whole.
    static bool showsWholeCat(const OverlayManager& overlay)
    {
        const auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
        return !overlay.showsPlaceholder() && cat && cat->picture() == CatPicture::full;
    }

    // The desktop shows some cat: one drawn from clips, or the placeholder.
    static bool showsACat(const OverlayManager& overlay)
    {
        const auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
        return overlay.showsPlaceholder() || (cat && cat->picture() != CatPicture::blank);
    }

    // Whether the cats' log holds this line.
    bool logged(const QString& line) const
    {
        const std::vector<QString> lines = logRedaction.lines("nemi.cats");
        return std::ranges::find(lines, line) != lines.end();
    }

    test::TestMovies movies;
};

// The resting loop has 6000 frames, which its container tells: the cat is
// turned away as it is fetched, with the sentence where the link took the
// person and the clip named in the log, and the cat on the desktop stays.
TEST_F(CatPackProgramTest, ACatWhoseRestingLoopIsTooLongIsTurnedAwayAndTheDesktopCatStays)
{
    const QByteArray tooLong = tooLongLoop();
    ASSERT_FALSE(tooLong.isEmpty()) << "ffmpeg";
    serveMochi(builtInClipsWith({{QStringLiteral("Clips/idle-sit.mov"), tooLong}}));
    const std::unique_ptr<LiveApp> launched = launchFetchingMochi();
    LiveApp& app = *launched;
    const QString desktopCat = app.catStore().activeID();

    const QString sentence = CatCopy::notAdded(QStringLiteral("Mochi"));
    ASSERT_TRUE(processEventsUntil(
        [&] { return app.toastCenter().current() && app.toastCenter().current()->text == sentence; }, clipsCheckedMs));
    EXPECT_TRUE(logged(
        QStringLiteral("The cat \"mochi\" was not installed: Clips/idle-sit.mov: The clip has too many frames.")));
    EXPECT_FALSE(app.catStore().cat(QStringLiteral("mochi")));
    EXPECT_EQ(app.catStore().activeID(), desktopCat);
    EXPECT_TRUE(processEventsUntil([&] { return showsWholeCat(app.overlay()); }, clipsCheckedMs));
    keepInBothSchemes(app, QStringLiteral("cat-pack-resting-loop-too-long"));
}

// Beside the built-in cat's good clips, an act in HEVC, which this decoder
// does not play: the cat is added without it, the log names it once, and
// the cat goes on the desktop whole, the act left out by its renderer.
TEST_F(CatPackProgramTest, ACatWithAnActThatWillNotPlayIsAddedWithoutItAndALogLine)
{
    const QByteArray hevc = fileBytes(movies.make(QStringLiteral("wave.mp4"),
        QStringLiteral("color=c=gray:s=64x64:r=24:d=0.5"),
        {QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-x265-params"),
            QStringLiteral("log-level=error")}));
    ASSERT_FALSE(hevc.isEmpty()) << "ffmpeg";
    serveMochi(builtInClipsWith({{QStringLiteral("Clips/act-sit-wave.mp4"), hevc}}));
    const std::unique_ptr<LiveApp> launched = launchFetchingMochi();
    LiveApp& app = *launched;

    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().cat(QStringLiteral("mochi")).has_value(); },
        clipsCheckedMs));
    const QString line = QStringLiteral("The cat \"mochi\" is added without the clips it can't play: "
                                        "Clips/act-sit-wave.mp4: HEVC clips can't be decoded here.");
    EXPECT_TRUE(logged(line));
    EXPECT_TRUE(QFile::exists(QDir(app.catStore().userRoot().toLocalFile()).filePath(
        QStringLiteral("mochi/Clips/act-sit-wave.mp4"))))
        << "kept as it came, for a decoder that can play it";

    // The person puts it on the desktop (the program may have done so already).
    app.catStore().adopt(QStringLiteral("mochi"), &app.catStore(), {}, {});
    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().activeID() == u"mochi"; }, clipsCheckedMs));
    const OverlayManager& overlay = app.overlay();
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
            return showsWholeCat(overlay) && cat->supply().failed().contains(QStringLiteral("act-sit-wave"));
        },
        clipsCheckedMs))
        << "the renderer leaves the act out and shows the cat";
    EXPECT_TRUE(overlay.catSlot().library()->directory().toLocalFile().contains(QLatin1String("/mochi")));
    EXPECT_EQ(std::ranges::count(logRedaction.lines("nemi.cats"), line), 1);
}

// The cat on the desktop passed its check, then its resting loop was
// replaced on disk by one far too long, and the cat is drawn again (a new
// cat size): the placeholder stands in within a reader's deadline, and at
// no moment is there no cat on the desktop for longer than that.
TEST_F(CatPackProgramTest, ACatWhoseRestingLoopStopsPlayingAfterAdoptionGivesWayToThePlaceholderInTime)
{
    const QByteArray tooLong = tooLongLoop();
    ASSERT_FALSE(tooLong.isEmpty()) << "ffmpeg";
    serveMochi(builtInClipsWith({}));
    const std::unique_ptr<LiveApp> launched = launchFetchingMochi();
    LiveApp& app = *launched;
    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().cat(QStringLiteral("mochi")).has_value(); },
        clipsCheckedMs));
    app.catStore().adopt(QStringLiteral("mochi"), &app.catStore(), {}, {});
    const OverlayManager& overlay = app.overlay();
    ASSERT_TRUE(processEventsUntil(
        [&] { return app.catStore().activeID() == u"mochi" && showsWholeCat(overlay); }, clipsCheckedMs));

    QFile loop(QDir(app.catStore().userRoot().toLocalFile()).filePath(QStringLiteral("mochi/Clips/idle-sit.mov")));
    ASSERT_TRUE(loop.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(loop.write(tooLong), tooLong.size());
    loop.close();
    const std::uint64_t before = overlay.catSlot().generation();
    app.model().setCatSize(app.model().catSize() == CatSize::large ? CatSize::regular : CatSize::large);
    ASSERT_TRUE(processEventsUntil([&] { return overlay.catSlot().generation() != before; }));

    const auto since = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> emptySince;
    std::chrono::steady_clock::duration longestEmpty{};
    const bool placeholder = processEventsUntil(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            if (showsACat(overlay)) {
                emptySince.reset();
            } else {
                emptySince = emptySince.value_or(now);
                longestEmpty = std::max(longestEmpty, now - *emptySince);
            }
            return overlay.showsPlaceholder();
        },
        static_cast<int>(std::chrono::milliseconds(packReaderDeadline + packReaderSlack).count()));
    EXPECT_TRUE(placeholder) << "after "
                             << std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::steady_clock::now() - since)
                                    .count()
                             << " s";
    EXPECT_LT(longestEmpty, packReaderDeadline + packReaderSlack);
    EXPECT_EQ(app.catStore().activeID(), u"mochi") << "the cat stays the person's";
}

} // namespace
} // namespace nemi
