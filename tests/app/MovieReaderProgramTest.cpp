// The program with a movie reader that fails as a person's may (stuck in a
// movie, stopped, crashed): the stand-in reader of support/moviereader in
// place of nemi-movie-reader, on a private X server.

#include "app/LiveApp.h"
#include "overlay/CatSlot.h"
#include "render/ClipCatRenderer.h"
#include "ui/cats/CatCard.h"
#include "ui/cats/CatGrid.h"
#include "ui/cats/CatsTab.h"
#include "ui/cats/PreviewHero.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include "support/platform/OwnChildren.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>

#include <sys/syscall.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// What the program may take over a reader that does not answer.
constexpr auto readerDeadline = DecoderProcesses::patient.reply;
// Room for a loaded machine on top of a readerDeadline: the program's and
// the reader's start. A wait per clip, which the tests tell from one
// deadline, takes minutes.
constexpr auto readerSlack = 10s;
// What a first burst of decodes may take once the reader answers again:
// the sanitizers' build on a loaded machine takes most of it.
constexpr auto catDecodes = 120s;
// A gap of the GUI thread this long is a wait on the reader, whose shortest
// is a readerDeadline; a loaded machine's slowest paint takes far less.
constexpr auto waitedOnReader = readerDeadline / 2;

// Whether the GUI thread keeps turning: a timer that should fire every
// 20 ms, and the longest it was late.
class GuiHeartbeat {
public:
    GuiHeartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        last_ = std::chrono::steady_clock::now();
        timer_.start(20);
    }
    std::chrono::steady_clock::duration longestGap() const
    {
        return std::max(longest_, std::chrono::steady_clock::now() - last_);
    }

private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::duration longest_{};
};

class MovieReaderProgramTest : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        qputenv("NEMI_STANDIN_READER", readerFolder_.path().toUtf8());
    }

    // What the stand-in reader does from its next start (its script).
    void readerDoes(const char* script)
    {
        QFile file(QDir(readerFolder_.path()).filePath(QStringLiteral("script")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
    }

    std::unique_ptr<LiveApp> launchWithStandIn()
    {
        return launchApp(Start::returning,
            {.movieReader = QStringLiteral(NEMI_STANDIN_MOVIE_READER),
                .builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    }

    // A made cat of the built-in cat's clips, copied, with no key frame: all
    // of them, or only those named.
    static void addCopiedCat(LiveApp& app, const QString& id = QStringLiteral("copied"), QStringList only = {})
    {
        const QDir made(app.catStore().userRoot().toLocalFile());
        ASSERT_TRUE(made.mkpath(id + QStringLiteral("/Clips")));
        const QDir builtIn(QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat/Clips"));
        for (const QString& name : only.isEmpty() ? builtIn.entryList(QDir::Files) : only) {
            ASSERT_TRUE(QFile::copy(builtIn.filePath(name), made.filePath(id + QStringLiteral("/Clips/") + name)));
        }
        QFile json(made.filePath(id + QStringLiteral("/cat.json")));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QStringLiteral(R"({"id":"%1","name":"Copied","source":"generated"})").arg(id).toUtf8());
        json.close();
        app.catStore().reload();
        ASSERT_TRUE(app.catStore().cat(id));
    }

    // The reader answers from its next start: true once the desktop cat
    // shows whole, after the program's next try and the cat's first burst.
    bool catShowsOnceTheReaderAnswers(const OverlayManager& overlay)
    {
        readerDoes("real");
        return processEventsUntil(
            [&] {
                const auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
                return cat && cat->picture() == CatPicture::full;
            },
            static_cast<int>(
                std::chrono::milliseconds(DecoderProcesses::patient.firstRetry + readerDeadline + catDecodes).count()));
    }

    // The stand-in readers running now (zombies, which hold nothing, not counted).
    static long stuckReaders()
    {
        return std::ranges::count_if(ownChildren(),
            [](const OwnChild& child) { return child.name.startsWith("nemi-standin") && child.state != "Z"; });
    }

    // The real movie readers of the process `parent` (this one when 0) that
    // have not ended, stopped ones among them.
    static std::vector<OwnChild> readersOf(qint64 parent = 0)
    {
        std::vector<OwnChild> found;
        for (const OwnChild& child : parent == 0 ? ownChildren() : childrenOf(parent)) {
            if (child.name.startsWith("nemi-movie-rea") && child.state != "Z") {
                found.push_back(child);
            }
        }
        return found;
    }

    // Whether the process has ended (gone, or a zombie its new parent has
    // not collected).
    static bool ended(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            return true;
        }
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
    }

    // Whether the process waits on its socket for the program's next
    // request: a reader there is past its start, where it asked the system
    // to end it with the program.
    static bool waitsForARequest(qint64 pid)
    {
        QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
        if (!call.open(QIODevice::ReadOnly)) {
            return false;
        }
        bool read = false;
        const long number = call.readAll().split(' ').value(0).toLong(&read);
#ifdef SYS_poll
        if (read && number == SYS_poll) {
            return true;
        }
#endif
        return read && (number == SYS_recvfrom || number == SYS_ppoll);
    }

    // This process's threads whose name begins so.
    static int threadsNamed(const char* prefix)
    {
        int named = 0;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith(prefix)) {
                ++named;
            }
        }
        return named;
    }

    // The lines that speak of the movie reader, as the cats' log says them.
    std::vector<QString> readerLines() const
    {
        std::vector<QString> found;
        for (const QString& line : logRedaction.lines("nemi.cats")) {
            if (line.contains(QLatin1String("movie reader"))) {
                found.push_back(line);
            }
        }
        return found;
    }

private:
    QTemporaryDir readerFolder_;
};

// A reader that hangs as the program starts: the program turns on, the
// placeholder stands in for the cat one readerDeadline later with one line that
// says why, and once the fault passes the cat comes back by itself.
TEST_F(MovieReaderProgramTest, AtStartUpAHungReaderLeavesThePlaceholderAtOnceAndTheCatWhenItAnswersAgain)
{
    readerDoes("hang");
    const std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
    const std::unique_ptr<LiveApp> app = launchWithStandIn();
    EXPECT_LT(std::chrono::steady_clock::now() - launched, readerDeadline) << "the start waited for the reader";
    GuiHeartbeat heartbeat;
    const OverlayManager& overlay = app->overlay();
    ASSERT_TRUE(processEventsUntil([&] { return overlay.showsPlaceholder(); },
        static_cast<int>(std::chrono::milliseconds(readerDeadline + readerSlack).count())));
    EXPECT_LT(std::chrono::steady_clock::now() - launched, readerDeadline + readerSlack);
    EXPECT_LT(heartbeat.longestGap(), waitedOnReader) << "the GUI thread waited on the reader";
    const std::vector<QString> lines = readerLines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines.front().startsWith(QLatin1String("The movie reader did not answer within 5 s")))
        << lines.front().toStdString();

    // The fault passes: at the next try the reader answers, and the cat shows.
    ASSERT_TRUE(catShowsOnceTheReaderAnswers(overlay));
    EXPECT_FALSE(overlay.showsPlaceholder());
    EXPECT_LT(heartbeat.longestGap(), waitedOnReader);
    EXPECT_EQ(readerLines().back(), QStringLiteral("The movie reader answers again."));
}

// Another cat is picked while the desktop cat's first clip is being read by
// a reader that hangs: the cat on the desktop changes at once, the one it
// replaces left to its reader, and the new one stands as the placeholder
// once readers are given up, until the reader answers again.
TEST_F(MovieReaderProgramTest, ACatPickedWhileTheReaderHangsOnTheLastOneChangesAtOnce)
{
    readerDoes("hang");
    const std::unique_ptr<LiveApp> app = launchWithStandIn();
    ASSERT_NO_FATAL_FAILURE(addCopiedCat(*app));
    const OverlayManager& overlay = app->overlay();
    const std::uint64_t first = overlay.catSlot().generation();
    ASSERT_FALSE(overlay.showsPlaceholder()) << "the reader was not waited on for the first clip";

    GuiHeartbeat heartbeat;
    app->catStore().setActiveID(QStringLiteral("copied"));
    ASSERT_TRUE(processEventsUntil([&] { return overlay.catSlot().generation() != first; }));
    EXPECT_LT(heartbeat.longestGap(), waitedOnReader) << "the GUI thread waited on the reader";
    ASSERT_TRUE(processEventsUntil([&] { return overlay.showsPlaceholder(); },
        static_cast<int>(std::chrono::milliseconds(readerDeadline + readerSlack).count())));
    EXPECT_LT(heartbeat.longestGap(), waitedOnReader);
    EXPECT_EQ(readerLines().size(), 1U);

    ASSERT_TRUE(catShowsOnceTheReaderAnswers(overlay));
    EXPECT_TRUE(overlay.catSlot().library()->directory().toLocalFile().contains(QLatin1String("/copied")))
        << "the cat picked";
    EXPECT_LT(heartbeat.longestGap(), waitedOnReader);
}

// The Cats tab opens a made cat whose clip lengths were never read, and
// whose card picture must be read from a movie, while the reader hangs: the
// tab turns on, the card keeps its mark, and the preview's stage says it
// cannot show the cat within the readerDeadline, with one line for it all; once
// the reader answers again, the card's picture comes.
TEST_F(MovieReaderProgramTest, TheCatsTabOpensAPackWithUnknownLengthsWhileTheReaderHangs)
{
    readerDoes("hang");
    const std::unique_ptr<LiveApp> app = launchWithStandIn();
    ASSERT_NO_FATAL_FAILURE(addCopiedCat(*app));

    GuiHeartbeat heartbeat;
    const std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
    CatPreview preview(QStringLiteral("copied"));
    CatsTab tab(app->design(),
        CatsTab::Host{
            .model = app->model(),
            .preview = preview,
            .makeStage = app->catStages(),
            .looks = app->catLooks(),
        });
    tab.resize(1000, 760);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return tab.windowHandle() && tab.windowHandle()->isExposed(); }));
    auto* stage = qobject_cast<LiveCatStage*>(&tab.hero()->stage());
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return stage->cat().status() == LiveCatStatus::failed; },
        static_cast<int>(std::chrono::milliseconds(readerDeadline + readerSlack).count())));
    EXPECT_LT(std::chrono::steady_clock::now() - opened, readerDeadline + readerSlack);
    EXPECT_LT(heartbeat.longestGap(), waitedOnReader) << "the GUI thread waited on the reader";
    EXPECT_TRUE(tab.hero()->abilities().stands) << "read from the clips' names alone";
    const CatCard* card = tab.grid()->cards().at(QStringLiteral("copied"));
    EXPECT_FALSE(card->hasPicture()) << "its mark until the reader answers";
    EXPECT_EQ(readerLines().size(), 1U);
    keepInBothSchemes(*app, QStringLiteral("cats-tab-reader-hangs"));

    // The fault passes: at the next try the reader answers, and the card's
    // picture and the preview's cat come by themselves, no Try again pressed.
    readerDoes("real");
    EXPECT_TRUE(processEventsUntil([&] { return card->hasPicture(); },
        static_cast<int>(
            std::chrono::milliseconds(DecoderProcesses::patient.firstRetry + readerDeadline + catDecodes).count())));
    EXPECT_TRUE(processEventsUntil([&] { return stage->cat().status() == LiveCatStatus::showing; },
        static_cast<int>(std::chrono::milliseconds(catDecodes).count())))
        << "the preview still says it can't show the cat";
    EXPECT_EQ(stage->cat().retries(), 0);
    EXPECT_LT(heartbeat.longestGap(), waitedOnReader);
    keepInBothSchemes(*app, QStringLiteral("cats-tab-reader-answers-again"));
}

// Quitting while readers are stuck in movies (working without answering,
// which is waited for longest): the desktop cat's, the one it replaced
// (let go mid-decode), a card's poster, the clips' lengths and a made cat's
// clip check. Each reader is cut off as the program ends, so the end takes
// about a second, not a reader's deadline; no reader, no decode thread and
// no line of the readers is left behind.
TEST_F(MovieReaderProgramTest, QuittingWhileReadersAreStuckTakesAboutASecondAndLeavesNothingBehind)
{
    readerDoes("spin");
    std::unique_ptr<LiveApp> app = launchWithStandIn();
    ASSERT_NO_FATAL_FAILURE(addCopiedCat(*app));
    const QString copied = QStringLiteral("copied");
    app->catStore().setActiveID(copied);
    // Asked for its card's poster and its clips' lengths, which are read behind.
    EXPECT_FALSE(app->catLooks().thumbnail(copied));
    static_cast<void>(app->clipLoader().open(app->catStore().clipLayers(copied)));
    const QObject asker;
    app->catStore().adopt(copied, &asker, {}, {});
    // The first desktop cat's, the new one's, the poster's and the check's
    // (the lengths join a burst under way since the start).
    ASSERT_TRUE(processEventsUntil([&] { return stuckReaders() >= 4; }, 20000)) << stuckReaders() << " stuck";
    EXPECT_GE(app->overlay().catSlot().retired().working(), 1U) << "the cat replaced decodes still";

    const std::chrono::steady_clock::time_point quitting = std::chrono::steady_clock::now();
    app.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quitting, waitedOnReader) << "the end waited on a reader";
    EXPECT_EQ(stuckReaders(), 0);
    EXPECT_EQ(threadsNamed("Nemi.clip-decod"), 0) << "a renderer outlived the program";
    EXPECT_TRUE(readerLines().empty()) << readerLines().front().toStdString();
}

// The person quits while the readers that read a cat for the Cats tab's
// preview and for its adoption are stopped (a debugger, a SIGSTOP), waiting
// idle for more: each is ended as the program closes, not told to go and
// given a second, so the end takes about a second at most, however many
// there are, and none is left.
TEST_F(MovieReaderProgramTest, QuittingWithStoppedReadersTakesAboutASecond)
{
    std::unique_ptr<LiveApp> app = launchApp(Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    // A cat of one clip, read in a moment.
    const QString sitter = QStringLiteral("sitter");
    ASSERT_NO_FATAL_FAILURE(addCopiedCat(*app, sitter, {QStringLiteral("idle-sit.mov")}));
    CatPreview preview(sitter);
    // Closed before the program quits, as its window would be.
    auto tab = std::make_unique<CatsTab>(app->design(),
        CatsTab::Host{
            .model = app->model(),
            .preview = preview,
            .makeStage = app->catStages(),
            .looks = app->catLooks(),
        });
    tab->resize(1000, 760);
    tab->show();
    const QObject asker;
    app->catStore().adopt(sitter, &asker, {}, {});
    auto* stage = qobject_cast<LiveCatStage*>(&tab->hero()->stage());
    ASSERT_NE(stage, nullptr);
    const OverlayManager& overlay = app->overlay();
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
            return cat && overlay.catSlot().library()->directory().toLocalFile().contains(QLatin1String("/sitter"))
                && cat->loadState() == ClipCatRenderer::LoadState::ready
                && stage->cat().status() == LiveCatStatus::showing;
        },
        clipsCheckedMs));
    // The readers wait idle for a while once the clips have arrived.
    const std::vector<OwnChild> readers = readersOf();
    ASSERT_FALSE(readers.empty()) << "no reader waits";
    for (const OwnChild& reader : readers) {
        ::kill(static_cast<pid_t>(reader.pid), SIGSTOP);
    }
    ASSERT_TRUE(processEventsUntil([&] {
        return std::ranges::all_of(readersOf(), [](const OwnChild& reader) { return reader.state == "T"; });
    }));

    tab.reset();
    const std::chrono::steady_clock::time_point quitting = std::chrono::steady_clock::now();
    app.reset();
    const auto took = std::chrono::steady_clock::now() - quitting;
    EXPECT_LT(took, test::bounds::quitWithStoppedReaders)
        << readers.size() << " readers stopped; quitting took "
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_TRUE(readersOf().empty()) << "a reader outlived the program";
}

// The program is ended by SIGTERM, as at log-out, while a reader of its
// desktop cat is stopped: the reader does not outlive it.
TEST_F(MovieReaderProgramTest, AReaderDoesNotOutliveAProgramEndedBySigterm)
{
    QProcess nemi;
    nemi.setProgram(QStringLiteral(NEMI_PROGRAM));
    nemi.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    nemi.start();
    ASSERT_TRUE(nemi.waitForStarted());
    // The desktop cat's first clips are read as the program starts; the
    // reader is stopped once it serves them, not while it is starting.
    std::vector<OwnChild> readers;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            readers = readersOf(nemi.processId());
            return !readers.empty() && waitsForARequest(readers.front().pid);
        },
        60000))
        << "no reader started; Nemi said: " << nemi.readAllStandardError().toStdString();
    const auto reader = static_cast<pid_t>(readers.front().pid);
    ::kill(reader, SIGSTOP);

    nemi.terminate();
    ASSERT_TRUE(nemi.waitForFinished(20000));
    const bool gone = processEventsUntil([&] { return ended(reader); }, 10000);
    if (!gone) {
        ::kill(reader, SIGKILL);
    }
    EXPECT_TRUE(gone) << "the stopped reader outlived the program";
}

} // namespace
} // namespace nemi
