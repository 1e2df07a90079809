// Made cats that the stand-in service serves through their "nemi://cat/"
// link, through the program as a person meets them: copies of the built-in
// cat's pack with one clip the renderer will not play, and small packs of a
// few of its clips. A cat whose resting loop is too long (as its container
// tells, or as it holds when its container lies) is turned away as it is
// fetched, as is one with nothing to play; one whose act is in HEVC comes
// without that act, on its own or over a base cat; a cat put on the desktop
// takes the place of the one there only once it is drawn, and one whose
// resting loop is slow or stops playing leaves the cat shown there. The
// desktop always shows a cat. NEMI_SCREENSHOTS names a folder for the
// pictures of a refusal said on the Cats tab, light and dark.

#include "app/LiveApp.h"
#include "cats/decoding/TestMovies.h"
#include "ui/cats/CatsTab.h"
#include "ui/home/HomeWindowController.h"
#include "cats/decoding/linux/DecoderProcesses.h"
#include "core/cats/CatCopy.h"
#include "overlay/CatSlot.h"
#include "overlay/OverlayManager.h"
#include "render/ClipCatRenderer.h"
#include "render/DecodeCache.h"

#include "support/cats/TellingMatroska.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"

#include <QDir>
#include <QFile>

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

// What the program may take over a movie reader that does not answer, and
// room on top of it for a loaded machine.
constexpr auto packReaderDeadline = DecoderProcesses::patient.reply;
constexpr auto packReaderSlack = 10s;

// What a cat on its way to the desktop, or turned away, may raise the
// program's peak memory by: the desktop cat's budget for its pictures.
const double catBudgetMB
    = static_cast<double>(DecodeCache::desktopCatBudget) / (1024.0 * 1024.0) + test::bounds::quarantineMB;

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
        std::vector<std::pair<QString, QByteArray>> files{{QStringLiteral("cat.json"), mochiProfile()}};
        files.insert(files.end(), clips.begin(), clips.end());
        return files;
    }

    // The files of "mochi" as `profile` describes it, with only these clips.
    static std::vector<std::pair<QString, QByteArray>> smallPack(
        const std::map<QString, QByteArray>& clips, const QByteArray& profile = mochiProfile())
    {
        std::vector<std::pair<QString, QByteArray>> files{{QStringLiteral("cat.json"), profile}};
        files.insert(files.end(), clips.begin(), clips.end());
        return files;
    }

    static QByteArray builtInClip(const char* name)
    {
        return fileBytes(QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat/Clips/") + QLatin1String(name));
    }

    std::unique_ptr<LiveApp> launchFetchingMochi(Start start = Start::returning)
    {
        return launchApp(start, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)}, QString::fromLatin1(mochiLink));
    }

    // How long the desktop went without a cat while it was watched until
    // `done`, and whether that came within `timeoutMs`.
    struct Watched {
        bool done = false;
        std::chrono::steady_clock::duration longestEmpty{};
    };
    static Watched watchDesktop(const OverlayManager& overlay, const std::function<bool()>& done, int timeoutMs)
    {
        Watched watched;
        std::optional<std::chrono::steady_clock::time_point> emptySince;
        watched.done = processEventsUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (showsACat(overlay)) {
                    emptySince.reset();
                } else {
                    emptySince = emptySince.value_or(now);
                    watched.longestEmpty = std::max(watched.longestEmpty, now - *emptySince);
                }
                return done();
            },
            timeoutMs);
        return watched;
    }

    // The desktop shows the cat drawn from mochi's clips.
    static bool showsMochi(const OverlayManager& overlay)
    {
        return showsWholeCat(overlay)
            && overlay.catSlot().library()->directory().toLocalFile().contains(QLatin1String("/mochi/"));
    }

    static constexpr const char* mochiLink = "nemi://cat/mochi";
    static QByteArray mochiProfile() { return R"({"id":"mochi","name":"Mochi","source":"generated"})"; }

    // A movie of 6000 frames, three times as many as may be decoded, of a
    // size a cat is drawn at; empty when ffmpeg fails.
    QByteArray tooLongLoop()
    {
        return fileBytes(movies.make(QStringLiteral("long.mov"), QStringLiteral("color=c=gray:s=256x256:r=24:d=250"),
            {QStringLiteral("-c:v"), QStringLiteral("qtrle")}));
    }

    // A short act in HEVC, which this decoder does not play; empty when
    // ffmpeg fails.
    QByteArray hevcAct()
    {
        return fileBytes(movies.make(QStringLiteral("wave.mp4"), QStringLiteral("color=c=gray:s=64x64:r=24:d=0.5"),
            {QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-x265-params"),
                QStringLiteral("log-level=error")}));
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
    // Whether it holds a line that begins so (one that goes on with figures
    // of this screen).
    bool loggedStartingWith(const QString& start) const
    {
        const std::vector<QString> lines = logRedaction.lines("nemi.cats");
        return std::ranges::any_of(lines, [&](const QString& line) { return line.startsWith(start); });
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
    const QByteArray hevc = hevcAct();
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
    // The cat is asked for the act (as a person's wave would), so that its
    // renderer meets the clip now rather than whenever the cat next sits.
    bool asked = false;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            auto* cat = dynamic_cast<ClipCatRenderer*>(overlay.cat());
            if (!showsWholeCat(overlay) || !cat) {
                return false;
            }
            if (cat->supply().failed().contains(QStringLiteral("act-sit-wave"))) {
                return true;
            }
            asked = asked || cat->play(QStringLiteral("act-sit-wave"), std::nullopt, {});
            return false;
        },
        clipsCheckedMs))
        << "the renderer leaves the act out and shows the cat";
    EXPECT_TRUE(processEventsUntil([&] { return showsWholeCat(overlay); }, clipsCheckedMs));
    EXPECT_TRUE(overlay.catSlot().library()->directory().toLocalFile().contains(QLatin1String("/mochi")));
    EXPECT_EQ(std::ranges::count(logRedaction.lines("nemi.cats"), line), 1);
}

// The cat on the desktop passed its check, then its resting loop was
// replaced on disk by one far too long, and the cat is drawn again (a new
// cat size): the new drawing fails, and the cat shown stays on the desktop,
// at no moment gone, the person's cat still.
TEST_F(CatPackProgramTest, ACatWhoseRestingLoopStopsPlayingAfterAdoptionStaysAsItWasDrawn)
{
    const QByteArray tooLong = tooLongLoop();
    ASSERT_FALSE(tooLong.isEmpty()) << "ffmpeg";
    serveMochi(smallPack({{QStringLiteral("Clips/idle-sit.mov"), builtInClip("idle-sit.mov")}}));
    const std::unique_ptr<LiveApp> launched = launchFetchingMochi();
    LiveApp& app = *launched;
    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().cat(QStringLiteral("mochi")).has_value(); },
        clipsCheckedMs));
    app.catStore().adopt(QStringLiteral("mochi"), &app.catStore(), {}, {});
    const OverlayManager& overlay = app.overlay();
    ASSERT_TRUE(processEventsUntil(
        [&] { return app.catStore().activeID() == u"mochi" && showsMochi(overlay); }, clipsCheckedMs));
    const CatRendering* drawn = overlay.cat();

    QFile loop(QDir(app.catStore().userRoot().toLocalFile()).filePath(QStringLiteral("mochi/Clips/idle-sit.mov")));
    ASSERT_TRUE(loop.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(loop.write(tooLong), tooLong.size());
    loop.close();
    ASSERT_FALSE(overlay.catSlot().replacing());
    app.model().setCatSize(app.model().catSize() == CatSize::large ? CatSize::regular : CatSize::large);
    ASSERT_TRUE(overlay.catSlot().replacing());

    const Watched watched = watchDesktop(overlay, [&] { return !overlay.catSlot().replacing(); },
        static_cast<int>(std::chrono::milliseconds(packReaderDeadline + packReaderSlack).count()));
    EXPECT_TRUE(watched.done) << "the new drawing neither came nor failed";
    EXPECT_EQ(watched.longestEmpty, std::chrono::steady_clock::duration::zero());
    EXPECT_EQ(overlay.cat(), drawn) << "the cat as it was drawn stays";
    EXPECT_TRUE(showsMochi(overlay));
    EXPECT_EQ(app.catStore().activeID(), u"mochi") << "the cat stays the person's";
}

// Adopting a cat keeps the cat on the desktop until the new one is drawn
// whole, then puts it there in one frame: there is no moment without a cat.
TEST_F(CatPackProgramTest, AnAdoptedCatTakesThePlaceOfTheCatShownOnlyOnceItIsDrawn)
{
    serveMochi(smallPack({{QStringLiteral("Clips/idle-sit.mov"), builtInClip("idle-sit.mov")},
        {QStringLiteral("Clips/idle-sit-lick.mov"), builtInClip("idle-sit-lick.mov")}}));
    const std::unique_ptr<LiveApp> launched = launchFetchingMochi();
    LiveApp& app = *launched;
    const OverlayManager& overlay = app.overlay();
    ASSERT_TRUE(processEventsUntil(
        [&] { return app.catStore().cat(QStringLiteral("mochi")).has_value() && showsWholeCat(overlay); },
        clipsCheckedMs));
    ASSERT_FALSE(showsMochi(overlay));

    app.catStore().adopt(QStringLiteral("mochi"), &app.catStore(), {}, {});
    const Watched watched = watchDesktop(overlay, [&] { return showsMochi(overlay); }, clipsCheckedMs);
    EXPECT_TRUE(watched.done) << "the adopted cat never came";
    EXPECT_EQ(watched.longestEmpty, std::chrono::steady_clock::duration::zero());
    EXPECT_EQ(app.catStore().activeID(), u"mochi");
}

// A resting loop of 1999 frames of 2048 × 2048, each within the limits,
// that takes long to decode and whose frames, at the size the cat's first
// picture is decoded, pass the renderer's bytes bound: while it is read,
// the cat shown stays, and the check turns the cat away (with the sentence)
// for its size, or for its time where the frames come slowly. The renderer
// never gets a cat it would refuse, there is no moment without a cat, and
// the program stays within a cat's budget all the while.
TEST_F(CatPackProgramTest, ASlowRestingLoopLeavesTheCatShownUntilItPlaysOrIsTurnedAway)
{
    const QByteArray slow = fileBytes(movies.make(QStringLiteral("slow.mov"),
        QStringLiteral("color=c=gray:s=2048x2048:r=24:d=84"),
        {QStringLiteral("-frames:v"), QStringLiteral("1999"), QStringLiteral("-c:v"), QStringLiteral("qtrle")}));
    ASSERT_FALSE(slow.isEmpty()) << "ffmpeg";
    serveMochi(smallPack({{QStringLiteral("Clips/idle-sit.mov"), slow}}));
    const std::unique_ptr<LiveApp> launched = launchFetchingMochi();
    LiveApp& app = *launched;
    const OverlayManager& overlay = app.overlay();
    const QString desktopCat = app.catStore().activeID();
    ASSERT_TRUE(processEventsUntil([&] { return showsWholeCat(overlay); }, clipsCheckedMs));
    ASSERT_TRUE(test::resetPeakResident());
    const double before = test::residentMB();

    const QString turnedAway = CatCopy::notAdded(QStringLiteral("Mochi"));
    const auto refused = [&] { return app.toastCenter().current() && app.toastCenter().current()->text == turnedAway; };
    bool adopting = false;
    const Watched watched = watchDesktop(overlay,
        [&] {
            if (!adopting && app.catStore().cat(QStringLiteral("mochi"))) {
                adopting = true;
                app.catStore().adopt(QStringLiteral("mochi"), &app.catStore(), {}, {});
            }
            return refused() || showsMochi(overlay);
        },
        static_cast<int>(std::chrono::milliseconds(test::bounds::slowLoopSettled).count()));
    ASSERT_TRUE(watched.done) << "neither turned away nor shown";
    EXPECT_EQ(watched.longestEmpty, std::chrono::steady_clock::duration::zero());
    ASSERT_TRUE(refused()) << "shown, which its size forbids";
    const QString line = QStringLiteral("The cat \"mochi\" was not installed: Clips/idle-sit.mov: ");
    EXPECT_TRUE(loggedStartingWith(line + QStringLiteral("The clip has too many frames for their size: at "))
        || logged(line + QStringLiteral("The clip takes longer than 30 s to decode.")));
    EXPECT_EQ(app.catStore().activeID(), desktopCat);
    const double peak = test::peakResidentMB();
    EXPECT_LT(peak - before, catBudgetMB) << before << " MiB before the cat, at most " << peak << " MiB after";
}

// Packs that give nothing the renderer could show are turned away as they
// are fetched, each with the sentence where the link took the person and a
// line that says why: a resting loop whose container tells ten frames and
// holds 6000, and a cat without movies whose base cat is not installed.
// The cat on the desktop stays.
TEST_F(CatPackProgramTest, CatsWithALyingLoopOrNothingToPlayAreTurnedAwayAsTheyAreFetched)
{
    const QByteArray lying = test::matroskaTelling(movies, QStringLiteral("lying.mov"),
        QStringLiteral("color=c=gray:s=64x64:r=100:d=60"), 0.1);
    ASSERT_FALSE(lying.isEmpty()) << "ffmpeg";
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> files;
        QString line;
    } cases[] = {
        {"a container that lies", smallPack({{QStringLiteral("Clips/idle-sit.mov"), lying}}),
            QStringLiteral("The cat \"mochi\" was not installed: Clips/idle-sit.mov: The clip has too many frames.")},
        {"nothing to play", smallPack({}, R"({"id":"mochi","name":"Mochi","base":"ghost"})"),
            QStringLiteral("The cat \"mochi\" was not installed: it has no movies of its own, and its base cat "
                           "\"ghost\" is not installed.")},
    };
    std::unique_ptr<LiveApp> launched;
    std::optional<QUuid> lastToast;
    for (const auto& c : cases) {
        serveMochi(c.files);
        if (launched) {
            launched->shell().open(QString::fromLatin1(mochiLink));
        } else {
            launched = launchFetchingMochi();
        }
        LiveApp& app = *launched;
        const QString desktopCat = app.catStore().activeID();
        ASSERT_TRUE(processEventsUntil(
            [&] {
                const auto& toast = app.toastCenter().current();
                return toast && toast->id != lastToast && toast->text == CatCopy::notAdded(QStringLiteral("Mochi"));
            },
            clipsCheckedMs))
            << c.what;
        lastToast = app.toastCenter().current()->id;
        EXPECT_TRUE(logged(c.line)) << c.what;
        EXPECT_FALSE(app.catStore().cat(QStringLiteral("mochi"))) << c.what;
        EXPECT_EQ(app.catStore().activeID(), desktopCat) << c.what;
        EXPECT_TRUE(processEventsUntil([&] { return showsWholeCat(app.overlay()); }, clipsCheckedMs)) << c.what;
    }
}

// Resting loops within the decoder's 4096-pixel limit whose sides lie far
// apart, 16 × 4096 and 4096 × 16, would draw the cat as a sliver in a
// window many times the screen: each is turned away as it is fetched, with
// the sentence where the link took the person and a line that says why,
// and the cat shown stays on the desktop all the while, the program within
// a cat's budget.
TEST_F(CatPackProgramTest, RestingLoopsOfExtremeShapeAreTurnedAwayAndTheCatShownStays)
{
    const struct {
        const char* size;
        const char* told;
    } cases[] = {{"16x4096", "16 × 4096"}, {"4096x16", "4096 × 16"}};
    std::unique_ptr<LiveApp> launched;
    std::optional<QUuid> lastToast;
    for (const auto& c : cases) {
        const QByteArray loop = fileBytes(movies.make(QStringLiteral("shape-%1.mov").arg(QLatin1String(c.size)),
            QStringLiteral("color=c=gray:s=%1:r=24:d=1.67").arg(QLatin1String(c.size)),
            {QStringLiteral("-frames:v"), QStringLiteral("40"), QStringLiteral("-c:v"), QStringLiteral("qtrle")}));
        ASSERT_FALSE(loop.isEmpty()) << "ffmpeg";
        serveMochi(smallPack({{QStringLiteral("Clips/idle-sit.mov"), loop}}));
        // The refusal's toast, caught whenever it shows: on the first launch
        // it may come and go while the built-in cat is still being read.
        std::optional<QUuid> told;
        const auto refusalTold = [&] {
            const auto& toast = launched->toastCenter().current();
            if (!told && toast && toast->id != lastToast && toast->text == CatCopy::notAdded(QStringLiteral("Mochi"))) {
                told = toast->id;
            }
            return told.has_value();
        };
        if (launched) {
            launched->shell().open(QString::fromLatin1(mochiLink));
        } else {
            launched = launchFetchingMochi();
            ASSERT_TRUE(processEventsUntil(
                [&] {
                    refusalTold();
                    return showsWholeCat(launched->overlay());
                },
                clipsCheckedMs));
        }
        LiveApp& app = *launched;
        const QString desktopCat = app.catStore().activeID();
        ASSERT_TRUE(test::resetPeakResident());
        const double before = test::residentMB();
        const Watched watched = watchDesktop(app.overlay(), refusalTold, clipsCheckedMs);
        ASSERT_TRUE(watched.done) << c.size;
        const double peak = test::peakResidentMB();
        EXPECT_LT(peak - before, catBudgetMB)
            << c.size << ": " << before << " MiB before the cat, at most " << peak << " MiB after";
        lastToast = told;
        EXPECT_EQ(watched.longestEmpty, std::chrono::steady_clock::duration::zero()) << c.size;
        EXPECT_TRUE(logged(QStringLiteral("The cat \"mochi\" was not installed: Clips/idle-sit.mov: The clip's frame "
                                          "is %1 pixels; a cat's frame may be at most 4 times as wide as tall or as "
                                          "tall as wide, or the cat would not fit the screen.")
                               .arg(QString::fromUtf8(c.told))))
            << c.size;
        EXPECT_FALSE(app.catStore().cat(QStringLiteral("mochi"))) << c.size;
        EXPECT_EQ(app.catStore().activeID(), desktopCat) << c.size;
        EXPECT_TRUE(showsWholeCat(app.overlay())) << c.size;
    }
}

// A cat made by hand over the built-in cat whose only clip of its own is an
// act in HEVC (the docs' own example of a clip that may fail): it is added
// without that act, one line says so, and it goes on the desktop, the
// built-in cat's clips drawn for it.
TEST_F(CatPackProgramTest, ACatOverABaseWhoseOwnActWillNotPlayIsAddedWithoutItAndShown)
{
    const QByteArray hevc = hevcAct();
    ASSERT_FALSE(hevc.isEmpty()) << "ffmpeg";
    serveMochi(smallPack({{QStringLiteral("Clips/act-sit-wave.mp4"), hevc}},
        R"({"id":"mochi","name":"Mochi","source":"generated","base":"vantel-cat"})"));
    const std::unique_ptr<LiveApp> launched = launchFetchingMochi();
    LiveApp& app = *launched;
    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().cat(QStringLiteral("mochi")).has_value(); },
        clipsCheckedMs));
    EXPECT_TRUE(logged(QStringLiteral("The cat \"mochi\" is added without the clips it can't play: "
                                      "Clips/act-sit-wave.mp4: HEVC clips can't be decoded here.")));

    std::optional<QString> refusal;
    bool adopted = false;
    app.catStore().adopt(QStringLiteral("mochi"), &app.catStore(), [&] { adopted = true; },
        [&](const QString& sentence) { refusal = sentence; });
    ASSERT_TRUE(processEventsUntil([&] { return adopted || refusal; }, clipsCheckedMs));
    EXPECT_FALSE(refusal) << refusal->toStdString();
    const OverlayManager& overlay = app.overlay();
    EXPECT_TRUE(processEventsUntil([&] { return showsMochi(overlay); }, clipsCheckedMs))
        << "drawn from its own folder over the built-in cat's clips";
}

// The first time the program starts, a cat's link opens the home window on
// its first-run card, and the cat is turned away (two of its files would be
// saved as one) before any tab is up: the sentence waits, and the Cats tab
// says it once the person comes to it.
TEST_F(CatPackProgramTest, ACatTurnedAwayBeforeTheCatsTabIsUpIsSaidThereOnceItIs)
{
    serveMochi(smallPack({{QStringLiteral("Clips/idle-sit.mov"), builtInClip("idle-sit.mov")},
        {QStringLiteral("\uFEFFClips/idle-sit.mov"), QByteArray("<html><body>Not found</body></html>")}}));
    const std::unique_ptr<LiveApp> launched = launchFetchingMochi(Start::first);
    LiveApp& app = *launched;
    ASSERT_TRUE(processEventsUntil([&] { return app.home().window() != nullptr; }));
    const QString sentence = CatCopy::filesOverlap(QStringLiteral("Mochi"));
    ASSERT_TRUE(processEventsUntil([&] { return app.model().studio().error() == sentence; }, clipsCheckedMs));
    EXPECT_EQ(app.home().window()->findChild<CatsTab*>(), nullptr) << "no tab is up yet";

    app.model().setShowsOnboarding(false);
    ASSERT_TRUE(processEventsUntil(
        [&] { return app.toastCenter().current() && app.toastCenter().current()->text == sentence; }));
    const CatsTab* tab = app.home().window()->findChild<CatsTab*>();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    // Held, as while the pointer rests on it, for a picture in each scheme.
    app.toastCenter().hold(true);
    keepInBothSchemes(app, QStringLiteral("cats-tab-cat-turned-away-before-the-tab-was-up"));
    app.toastCenter().hold(false);
}

} // namespace
} // namespace nemi
