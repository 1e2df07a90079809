#include "cats/decoding/linux/DecoderProcesses.h"

#include "cats/decoding/DecodedClip.h"
#include "cats/decoding/TestMovies.h"
#include "cats/decoding/linux/MovieReaderWire.h"
#include "support/cats/BuiltMovieCodec.h"
#include "support/platform/CoreApplication.h"
#include "support/platform/LogCapture.h"
#include "support/platform/OwnChildren.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

namespace nemi {
namespace {

using namespace std::chrono_literals;

const QString kMovie = QStringLiteral(NEMI_TEST_DATA_DIR "/cats/half-second.mp4");

Clip movieClip(const QString& path)
{
    return Clip{QStringLiteral("idle-sit"), QUrl::fromLocalFile(path), ClipKind::loop(), QStringLiteral("sit"), {},
        false, std::nullopt};
}

bool decoderMappedHere()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/libavcodec.so") != std::string::npos || line.find("nemi-decoder.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The movie readers this process runs now (zombies, which hold nothing, not counted).
std::set<qint64> readers()
{
    std::set<qint64> running;
    for (const OwnChild& child : ownChildren()) {
        if (child.name.startsWith("nemi-movie-rea") && child.state != "Z") {
            running.insert(child.pid);
        }
    }
    return running;
}

int readersRunning()
{
    return static_cast<int>(readers().size());
}

// Children of this process that ended and were never collected.
int zombies()
{
    return static_cast<int>(
        std::ranges::count_if(ownChildren(), [](const OwnChild& child) { return child.state == "Z"; }));
}

// Stand-in readers still running, none of them collected yet.
int hungReaders()
{
    return static_cast<int>(std::ranges::count_if(ownChildren(), [](const OwnChild& child) {
        return child.name.startsWith("nemi-standin") && child.state != "Z";
    }));
}

// Deadlines no decode here comes near: a reader that hangs is not given up.
constexpr DecoderProcesses::Patience patient{
    std::chrono::minutes(1), std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::minutes(2)};

// The stand-in reader of the tests (support/moviereader): what it does is
// its script, which a case may change as it goes; it counts its starts.
class StandInMovieReader {
public:
    explicit StandInMovieReader(const char* script)
    {
        setScript(script);
        qputenv("NEMI_STANDIN_READER", folder_.path().toUtf8());
    }
    ~StandInMovieReader() { qunsetenv("NEMI_STANDIN_READER"); }

    static QString program() { return QStringLiteral(NEMI_STANDIN_MOVIE_READER); }

    void setScript(const char* script)
    {
        QFile file(QDir(folder_.path()).filePath(QStringLiteral("script")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
    }

    int starts() const
    {
        QFile file(QDir(folder_.path()).filePath(QStringLiteral("starts")));
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }

private:
    QTemporaryDir folder_;
};

bool within(std::chrono::milliseconds wait, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

// Its own process: FFmpeg must not be mapped by an earlier test.
TEST(DecoderProcesses, ReadsMoviesAsTheModuleDoesWithoutMappingFFmpegHereAndEndsItsReadersWhenIdle)
{
    test::coreApplication();
    DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE));
    int idle = 0;
    decoder.onIdle = [&idle] { ++idle; };

    // Movies opened one after another, each under a handle of its own.
    std::vector<std::shared_ptr<const DecodedClip>> decoded;
    for (int i = 0; i < 2; ++i) {
        const Result<MovieCodecHandle> codec = decoder.source()();
        ASSERT_TRUE(codec);
        const auto clip = DecodedClip::decode(**codec, movieClip(kMovie), 0.5);
        ASSERT_TRUE(clip) << clip.error().message.toStdString();
        decoded.push_back(*clip);
    }
    EXPECT_NEAR(*(*decoder.source()())->length(kMovie), 0.5, 0.05);
    EXPECT_EQ(readersRunning(), 1) << "one reader for the burst";
    EXPECT_FALSE(decoderMappedHere()) << "the program maps no decoder";
    EXPECT_TRUE(within(1s, [&idle] { return idle > 0; })) << "told when the burst is over";
    EXPECT_EQ(idle, 1) << "handles let go one after another end in one piece of news";

    {
        // Two movies at once, from two threads: each has its own reader.
        const Result<MovieCodecHandle> codec = decoder.source()();
        ASSERT_TRUE(codec);
        std::shared_ptr<const DecodedClip> other;
        std::thread second([&] {
            const auto clip = DecodedClip::decode(**codec, movieClip(kMovie), 0.5);
            other = clip ? *clip : nullptr;
        });
        const auto here = DecodedClip::decode(**codec, movieClip(kMovie), 0.5);
        second.join();
        ASSERT_TRUE(here && other);
        EXPECT_LE(readersRunning(), 2);
    }
    EXPECT_TRUE(within(std::chrono::seconds(moviereader::idleExit) + 5s, [] { return readersRunning() == 0; }))
        << "readers end once idle";

    // And again, with a new reader: the same frames as the module gives in
    // this process, pixel for pixel.
    const auto again = DecodedClip::decode(**decoder.source()(), movieClip(kMovie), 0.5);
    ASSERT_TRUE(again);
    const auto inProcess = DecodedClip::decode(*test::builtMovieCodec(), movieClip(kMovie), 0.5);
    ASSERT_TRUE(inProcess);
    for (const auto& clip : {decoded.front(), *again}) {
        ASSERT_EQ(clip->frames.size(), (*inProcess)->frames.size());
        for (std::size_t f = 0; f < clip->frames.size(); ++f) {
            EXPECT_EQ(clip->frames[f], (*inProcess)->frames[f]) << f;
        }
        EXPECT_EQ(clip->colour, (*inProcess)->colour);
        EXPECT_EQ(clip->restFrames, (*inProcess)->restFrames);
    }
}

// The reader scales each frame to the size the program asks for, a stacked
// movie's picture made with its matte there too: what reaches the program is
// the asked size, the same pixels as the module gives in this process.
TEST(DecoderProcesses, FramesLeaveTheReaderAtTheSizeAskedFor)
{
    test::coreApplication();
    test::TestMovies movies;
    const QString stacked = test::stackedMovie(movies, QStringLiteral("stacked.mp4"), 200, 400);
    ASSERT_FALSE(stacked.isEmpty());
    DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE));
    const Result<MovieCodecHandle> codec = decoder.source()();
    ASSERT_TRUE(codec);

    auto reader = (*codec)->open(stacked, {});
    ASSERT_TRUE(reader);
    const auto converter = (*reader)->converter(FrameTarget{{50, 50}, true});
    const auto frame = (*reader)->nextFrame();
    ASSERT_TRUE(frame);
    const auto converted = converter->convert(*frame);
    ASSERT_TRUE(converted && *converted);
    EXPECT_EQ((**converted).width, 50);
    EXPECT_EQ((**converted).height, 50);

    const auto read = DecodedClip::decode(**codec, movieClip(stacked), 0.25);
    const auto here = DecodedClip::decode(*test::builtMovieCodec(), movieClip(stacked), 0.25);
    ASSERT_TRUE(read && here);
    EXPECT_EQ((*read)->pixelSize, (PixelSize{50, 50}));
    ASSERT_EQ((*read)->frames.size(), (*here)->frames.size());
    for (std::size_t f = 0; f < (*read)->frames.size(); ++f) {
        EXPECT_EQ((*read)->frames[f], (*here)->frames[f]) << f;
    }
}

// Whoever still has clips to load holds a handle between them: its reader
// waits for the next movie however long the gap (each start costs a process
// and FFmpeg's relocation), and ends once the handle is let go.
TEST(DecoderProcesses, AHeldHandleKeepsItsReaderAcrossGapsLongerThanTheIdleEnd)
{
    test::coreApplication();
    DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE));
    std::optional<MovieCodecHandle> held = *decoder.source()();
    ASSERT_TRUE(DecodedClip::decode(**held, movieClip(kMovie), 0.5));
    const std::set<qint64> started = readers();
    ASSERT_EQ(started.size(), 1U);
    for (int gap = 0; gap < 2; ++gap) {
        // The gap is the point: longer than a reader let go waits.
        std::this_thread::sleep_for(std::chrono::seconds(moviereader::idleExit) + 1s);
        EXPECT_EQ(readers(), started) << "the reader waited through gap " << gap;
        // A handle taken and let go meanwhile (a card's picture) lets nothing go.
        EXPECT_TRUE((*decoder.source()())->length(kMovie));
        ASSERT_TRUE(DecodedClip::decode(**held, movieClip(kMovie), 0.5));
        EXPECT_EQ(readers(), started) << "and read the next movie";
    }
    held.reset();
    EXPECT_TRUE(within(std::chrono::seconds(moviereader::idleExit) + 5s, [] { return readersRunning() == 0; }))
        << "let go, it ends";
}

// A reader that cannot start, or dies, makes the movie fail: never a wait
// without end, never a movie cut short.
TEST(DecoderProcesses, AReaderThatCannotReadFailsTheMovie)
{
    test::coreApplication();
    for (const QString& reader : {QStringLiteral("/nonexistent/nemi-movie-reader"), QStringLiteral("/bin/true")}) {
        DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE), reader);
        const Result<MovieCodecHandle> codec = decoder.source()();
        ASSERT_TRUE(codec);
        EXPECT_FALSE(DecodedClip::decode(**codec, movieClip(kMovie), 0.5)) << reader.toStdString();
        EXPECT_FALSE((*codec)->length(kMovie)) << reader.toStdString();
    }
}

// Whatever way a reader fails, a burst of movies meets the fault once: one
// reader started, one deadline waited at most, one line that says why, and
// every other movie fails at once; no reader is left a zombie.
TEST(DecoderProcesses, AReaderThatHangsEndsOrAnswersGarbageIsGivenUpOnceForTheWholeBurst)
{
    test::coreApplication();
    struct Case {
        const char* script;
        const char* said;
    };
    const Case cases[] = {
        {"hang", "did not answer within 1 s"},
        {"exit", "ended without answering"},
        {"garbage", "answered with what is not a reply"},
        {"oversized", "answered with what is not a reply"},
        {"spin", "worked for 2 s without answering"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        StandInMovieReader standIn(c.script);
        test::LogCapture capture;
        DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE), StandInMovieReader::program(),
            {std::chrono::seconds(1), std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::seconds(2)});
        const Result<MovieCodecHandle> codec = decoder.source()();
        ASSERT_TRUE(codec);
        const auto start = std::chrono::steady_clock::now();
        for (int clip = 0; clip < 6; ++clip) {
            const auto decoded = DecodedClip::decode(**codec, movieClip(kMovie), 0.5);
            ASSERT_FALSE(decoded);
            EXPECT_EQ(decoded.error().message, describe(MovieFault::noReader));
            EXPECT_FALSE((*codec)->length(kMovie));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << "one deadline, not one per clip";
        EXPECT_EQ(standIn.starts(), 1);
        EXPECT_TRUE(decoder.readersDown());
        const std::vector<QString> said = capture.lines("nemi.cats");
        ASSERT_EQ(said.size(), 1U);
        EXPECT_TRUE(said.front().contains(QLatin1String(c.said))) << said.front().toStdString();
        EXPECT_EQ(zombies(), 0);
    }
}

// A reader slowed by a busy machine is no hung one: while it works it is
// waited for past the reply deadline, and its answer is taken.
TEST(DecoderProcesses, AReaderThatWorksPastTheReplyDeadlineIsWaitedFor)
{
    test::coreApplication();
    StandInMovieReader standIn("slow");
    test::LogCapture capture;
    DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE), StandInMovieReader::program(),
        {std::chrono::seconds(1), std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::seconds(20)});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(DecodedClip::decode(**decoder.source()(), movieClip(kMovie), 0.5));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3s) << "the stand-in did not work first";
    EXPECT_FALSE(decoder.readersDown());
    EXPECT_EQ(standIn.starts(), 1);
    EXPECT_TRUE(capture.lines("nemi.cats").empty());
}

// A fault that passes does not keep readers given up: a new reader is tried
// after a while, and again after twice the wait while it still fails; once
// one answers, readersBack tells and movies read again.
TEST(DecoderProcesses, AReaderThatFailedIsTriedAgainLaterUntilOneAnswers)
{
    test::coreApplication();
    StandInMovieReader standIn("exit");
    test::LogCapture capture;
    DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE), StandInMovieReader::program(),
        {std::chrono::seconds(5), std::chrono::milliseconds(300), std::chrono::seconds(1), std::chrono::seconds(30)});
    QSignalSpy back(&decoder, &DecoderProcesses::readersBack);
    EXPECT_FALSE(DecodedClip::decode(**decoder.source()(), movieClip(kMovie), 0.5));
    ASSERT_TRUE(decoder.readersDown());
    EXPECT_TRUE(within(5s, [&standIn] { return standIn.starts() == 2; })) << "tried again";
    EXPECT_TRUE(decoder.readersDown());

    standIn.setScript("real");
    ASSERT_TRUE(back.wait(10000));
    EXPECT_EQ(standIn.starts(), 3);
    EXPECT_FALSE(decoder.readersDown());
    EXPECT_TRUE(DecodedClip::decode(**decoder.source()(), movieClip(kMovie), 0.5));
    const std::vector<QString> said = capture.lines("nemi.cats");
    ASSERT_EQ(said.size(), 3U);
    EXPECT_TRUE(said[0].contains(QLatin1String("tried in 0.3 s"))) << said[0].toStdString();
    EXPECT_TRUE(said[1].contains(QLatin1String("tried in 0.6 s"))) << said[1].toStdString();
    EXPECT_EQ(said[2], QStringLiteral("The movie reader answers again."));
}

// The program ends while movies are read by readers that hang: closing cuts
// each of them off, so that every asker is answered at once (the program's
// end waits on them), not at the deadline; nothing is said of it, no reader
// is left, and no movie is read after.
TEST(DecoderProcesses, ClosingAnswersEveryMovieUnderWayAtOnceAndEndsItsReaders)
{
    test::coreApplication();
    StandInMovieReader standIn("hang");
    test::LogCapture capture;
    DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE), StandInMovieReader::program(), patient);
    const Result<MovieCodecHandle> codec = decoder.source()();
    ASSERT_TRUE(codec);
    // A decode and a length, each on a thread of its own, as the renderer
    // and the clip lengths read them.
    std::optional<Result<std::shared_ptr<const DecodedClip>>> decoded;
    std::optional<std::optional<double>> length;
    std::thread decoding([&] { decoded = DecodedClip::decode(**codec, movieClip(kMovie), 0.5); });
    std::thread measuring([&] { length = (*codec)->length(kMovie); });
    ASSERT_TRUE(within(20s, [&] { return standIn.starts() == 2; })) << "both asked their reader";
    EXPECT_EQ(hungReaders(), 2);

    const auto closing = std::chrono::steady_clock::now();
    decoder.close();
    decoding.join();
    measuring.join();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 5s) << "the askers waited on their readers";
    ASSERT_TRUE(decoded && length);
    ASSERT_FALSE(*decoded);
    EXPECT_EQ(decoded->error().message, describe(MovieFault::noReader));
    EXPECT_FALSE(*length);
    EXPECT_TRUE(decoder.readersDown());
    EXPECT_EQ(hungReaders(), 0);
    EXPECT_EQ(zombies(), 0);

    EXPECT_FALSE(DecodedClip::decode(**codec, movieClip(kMovie), 0.5));
    EXPECT_EQ(standIn.starts(), 2) << "no reader started after";
    EXPECT_TRUE(capture.lines("nemi.cats").empty());
}

// Whoever asked for a clip lets it go while its reader works on it (a cat
// replaced by a newer adoption): the reader is cut off at once rather than
// left to finish a frame no one wants, with what it holds. That is no fault
// of readers: none is given up, nothing is said, and the next movie is read
// by a new one.
TEST(DecoderProcesses, ADecodeLetGoCutsItsReaderOffWithoutGivingReadersUp)
{
    test::coreApplication();
    StandInMovieReader standIn("hang");
    test::LogCapture capture;
    DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE), StandInMovieReader::program(), patient);
    const Result<MovieCodecHandle> codec = decoder.source()();
    ASSERT_TRUE(codec);
    std::atomic<bool> stop{false};
    std::optional<Result<std::shared_ptr<const DecodedClip>>> decoded;
    std::thread decoding([&] { decoded = DecodedClip::decode(**codec, movieClip(kMovie), 0.5, {}, stop); });
    ASSERT_TRUE(within(20s, [&] { return standIn.starts() == 1 && decoder.readersAtWork() == 1; }))
        << "the decode asked its reader";

    stop = true;
    decoding.join();
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(*decoded);
    EXPECT_EQ(decoder.readersAtWork(), 0U);
    EXPECT_EQ(hungReaders(), 0) << "the reader was ended";
    EXPECT_FALSE(decoder.readersDown());
    EXPECT_TRUE(capture.lines("nemi.cats").empty());

    standIn.setScript("real");
    EXPECT_TRUE(DecodedClip::decode(**codec, movieClip(kMovie), 0.5));
    EXPECT_EQ(standIn.starts(), 2);
    EXPECT_TRUE(within(5s, [] { return zombies() == 0; }));
}

// The program ends while readers wait idle for more, stopped (a debugger, a
// SIGSTOP): closing ends them at once, not each told to go and waited for a
// second, which a stopped reader would not heed.
TEST(DecoderProcesses, ClosingEndsTheReadersLeftIdleAtOnceStoppedOrNot)
{
    test::coreApplication();
    std::optional<DecoderProcesses> decoder(std::in_place, QStringLiteral(NEMI_DECODER_MODULE));
    const Result<MovieCodecHandle> codec = decoder->source()();
    ASSERT_TRUE(codec);
    {
        // Three movies open at once: three readers, left idle as they close.
        std::vector<std::unique_ptr<MovieReader>> open;
        for (int i = 0; i < 3; ++i) {
            auto reader = (*codec)->open(kMovie, {});
            ASSERT_TRUE(reader);
            open.push_back(std::move(*reader));
        }
    }
    const std::set<qint64> idle = readers();
    ASSERT_EQ(idle.size(), 3U);
    ::kill(static_cast<pid_t>(*idle.begin()), SIGSTOP);

    decoder->close();
    EXPECT_EQ(readersRunning(), 0) << "ended as the pool closed";
    decoder.reset();
    EXPECT_EQ(zombies(), 0);
}

// A reader let go ends by itself once idle; it is collected as it ends, not
// left a zombie until the next movie takes it from the idle ones.
TEST(DecoderProcesses, AnIdleReaderThatEndsLeavesNoZombie)
{
    test::coreApplication();
    DecoderProcesses decoder(QStringLiteral(NEMI_DECODER_MODULE));
    ASSERT_TRUE(DecodedClip::decode(**decoder.source()(), movieClip(kMovie), 0.5));
    ASSERT_EQ(readersRunning(), 1);
    EXPECT_TRUE(within(std::chrono::seconds(moviereader::idleExit) + 5s, [] { return readersRunning() == 0; }));
    EXPECT_EQ(zombies(), 0);
}

} // namespace
} // namespace nemi
