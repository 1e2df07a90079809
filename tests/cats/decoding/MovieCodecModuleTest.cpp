#include "cats/decoding/MovieCodecModule.h"

#include "cats/decoding/DecodedClip.h"
#include "support/platform/CoreApplication.h"
#include "support/platform/LogCapture.h"
#include "support/platform/ManualTimers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

const QString kModule = QStringLiteral(NEMI_DECODER_MODULE);

// Whether a file is mapped into this process.
bool mapped(const QString& path)
{
    const std::string wanted = QFileInfo(path).canonicalFilePath().toStdString();
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with(" " + wanted)) {
            return true;
        }
    }
    return false;
}

bool ffmpegMapped()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/libavcodec.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The unload runs on the module's own thread: the module, and FFmpeg with
// it, are gone from the process within a while.
bool unmapsSoon(const QString& path)
{
    const auto gone = [&] { return !mapped(path) && !ffmpegMapped(); };
    for (int wait = 0; wait < 500 && !gone(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return gone();
}

Clip sitClip(const QString& path)
{
    return Clip{QStringLiteral("idle-sit"), QUrl::fromLocalFile(path), ClipKind::loop(), QStringLiteral("sit"), {},
                false, std::nullopt};
}

TEST(MovieCodecModule, AFileThatIsNotTheModuleGivesOneSentence)
{
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("nemi-decoder.so")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library");
    text.close();
    Dl_info libc{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::fflush), &libc), 0);

    const QString cases[] = {
        dir.filePath(QStringLiteral("missing.so")),
        text.fileName(),
        QString::fromUtf8(libc.dli_fname), // a library without the module's entry
        QStringLiteral("nemi-decoder.so"), // never looked for along the library path
        QString(),
    };
    ManualTimers timers;
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        MovieCodecModule module(path, timers);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto codec = module.acquire();
            ASSERT_FALSE(codec);
            EXPECT_EQ(codec.error().message, QStringLiteral("The video decoder can't be loaded."));
        }
    }
    EXPECT_EQ(timers.pending(), 0U);
}

// The user's sentence stays the same; the log says which file failed and how,
// once for as long as it fails the same way.
TEST(MovieCodecModule, EachFailureIsLoggedOnceNamingTheFileAndWhy)
{
    QTemporaryDir dir;
    Dl_info libc{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::fflush), &libc), 0);
    const QString missing = dir.filePath(QStringLiteral("nemi-decoder.so"));
    const QString libcPath = QString::fromUtf8(libc.dli_fname);
    const QString old = QStringLiteral(NEMI_OLD_DECODER_MODULE);
    const QString cannot = QStringLiteral("The video decoder can't be loaded: ");
    const struct {
        QString path;
        QString line; // the whole line, or how the system's loader begins it
    } cases[] = {
        {missing, cannot + missing + QStringLiteral(": cannot open shared object file")},
        {libcPath, cannot + libcPath + QStringLiteral(": it has no entry point nemi_movie_codec")},
        {old, cannot + old + QStringLiteral(": it does not speak version %1 of the codec").arg(kMovieCodecVersion)},
        {QStringLiteral("nemi-decoder.so"), cannot + QStringLiteral("\"nemi-decoder.so\" is not an absolute path")},
    };
    ManualTimers timers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        MovieCodecModule module(c.path, timers);
        const test::LogCapture log;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto codec = module.acquire();
            ASSERT_FALSE(codec);
            EXPECT_EQ(codec.error().message, QStringLiteral("The video decoder can't be loaded."));
        }
        const std::vector<QString> lines = log.lines();
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_TRUE(lines.front().startsWith(c.line)) << lines.front().toStdString();
    }
}

TEST(MovieCodecModule, LoadsForDecodingAndUnloadsWhenIdle)
{
    test::coreApplication();
    const QString movie = QStringLiteral(NEMI_TEST_DATA_DIR "/cats/half-second.mp4");
    ManualTimers timers;
    MovieCodecModule module(kModule, timers);
    ASSERT_FALSE(mapped(kModule)) << "the module is loaded only when asked for";
    ASSERT_FALSE(ffmpegMapped());

    std::shared_ptr<const DecodedClip> clip;
    {
        const auto codec = module.acquire();
        ASSERT_TRUE(codec) << codec.error().message.toStdString();
        EXPECT_TRUE(mapped(kModule));
        EXPECT_TRUE(ffmpegMapped());
        auto reader = (*codec)->open(movie, {});
        ASSERT_TRUE(reader);
        const auto decoded = DecodedClip::decode(**codec, sitClip(movie), 0.5);
        ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
        clip = *decoded;

        // A reader outlives any wait.
        timers.advance(60s);
        EXPECT_TRUE(mapped(kModule));
        EXPECT_TRUE((*reader)->nextFrame());
    }
    // The wait starts when the last handle goes, and begins again with each.
    timers.advance(MovieCodecModule::idleTime - 1s);
    EXPECT_TRUE(mapped(kModule));
    ASSERT_TRUE(module.acquire());
    timers.advance(MovieCodecModule::idleTime - 1s);
    EXPECT_TRUE(mapped(kModule));
    timers.advance(1s);
    EXPECT_TRUE(unmapsSoon(kModule)) << "unloaded once idle for " << MovieCodecModule::idleTime.count() << " s";
    EXPECT_FALSE(ffmpegMapped());
    // What a decode made keeps nothing of the module's.
    EXPECT_EQ(clip->colour.split(QLatin1Char('/')).size(), 3);
    EXPECT_FALSE(clip->frames.empty());

    // Loaded again for the next decode, here from a decode thread whose
    // handle goes there too.
    std::thread decoding([&] {
        const auto codec = module.acquire();
        ASSERT_TRUE(codec);
        EXPECT_TRUE(DecodedClip::decode(**codec, sitClip(movie), 0.5));
    });
    decoding.join();
    EXPECT_TRUE(mapped(kModule));
    QCoreApplication::sendPostedEvents();
    timers.advance(MovieCodecModule::idleTime);
    EXPECT_TRUE(unmapsSoon(kModule));
}

// The unload is handed to another thread, so a decode can start while it is
// still to run, under way, or done; each must decode, and the module must go
// only once no decode holds it.
TEST(MovieCodecModule, ADecodeThatStartsWhileTheModuleUnloadsDecodes)
{
    test::coreApplication();
    const QString movie = QStringLiteral(NEMI_TEST_DATA_DIR "/cats/half-second.mp4");
    ManualTimers timers;
    std::vector<std::function<void()>> chores;
    MovieCodecModule module(kModule, timers, [&](std::function<void()> chore) { chores.push_back(std::move(chore)); });
    const auto decodes = [&](const Result<MovieCodecHandle>& codec) {
        return codec && DecodedClip::decode(**codec, sitClip(movie), 0.5).has_value();
    };

    ASSERT_TRUE(decodes(module.acquire()));
    timers.advance(MovieCodecModule::idleTime);
    ASSERT_EQ(chores.size(), 1U) << "the idle wait hands the unload on";
    EXPECT_TRUE(mapped(kModule)) << "the timers' thread closes nothing";

    // Loaded again before the pending close runs: that close leaves the
    // files to the new load.
    {
        const auto codec = module.acquire();
        std::exchange(chores, {}).front()();
        EXPECT_TRUE(mapped(kModule));
        EXPECT_TRUE(decodes(codec));
    }
    timers.advance(MovieCodecModule::idleTime);
    ASSERT_EQ(chores.size(), 1U);
    std::exchange(chores, {}).front()();
    EXPECT_FALSE(mapped(kModule));
    EXPECT_FALSE(ffmpegMapped());

    // On real threads: each decode starts as the one before is being closed.
    {
        MovieCodecModule pooled(kModule, timers);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            bool decoded = false;
            std::thread decoding([&] { decoded = decodes(pooled.acquire()); });
            decoding.join();
            EXPECT_TRUE(decoded);
            QCoreApplication::sendPostedEvents();
            timers.advance(MovieCodecModule::idleTime);
        }
    }
    // The unload runs on the module's own thread, which it waits for as it goes.
    EXPECT_FALSE(mapped(kModule));
}

} // namespace
} // namespace nemi
