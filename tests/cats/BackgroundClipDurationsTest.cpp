#include "cats/BackgroundClipDurations.h"

#include "support/cats/BuiltMovieCodec.h"
#include "support/cats/FolderFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace nemi {
namespace {

using namespace std::chrono_literals;

const QUrl kHalfSecondMovie = QUrl::fromLocalFile(QStringLiteral(NEMI_TEST_DATA_DIR "/cats/half-second.mp4"));

// The built codec whose lengths are counted and wait while the test holds
// them back, as a reader that is slow to answer.
class HeldLengths final : public MovieCodec {
public:
    explicit HeldLengths(MovieCodecHandle real)
        : real_(std::move(real))
    {
    }
    Result<std::unique_ptr<MovieReader>, MovieFault> open(
        const QString& path, const DecodeLimits& limits) const override
    {
        return real_->open(path, limits);
    }
    std::optional<double> length(const QString& path) const override
    {
        std::unique_lock held(lock_);
        ++asked_;
        opened_.wait(held, [this] { return !holding_; });
        return real_->length(path);
    }

    void hold(bool holding)
    {
        {
            const std::lock_guard held(lock_);
            holding_ = holding;
        }
        opened_.notify_all();
    }
    int asked() const
    {
        const std::lock_guard held(lock_);
        return asked_;
    }

private:
    MovieCodecHandle real_;
    mutable std::mutex lock_;
    mutable std::condition_variable opened_;
    mutable int asked_ = 0;
    bool holding_ = false;
};

bool readSoon(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

// The GUI thread opens packs through it: a length not read yet is nothing
// at once, however long the reader takes, and is there when asked again
// once read; one movie asked many times meanwhile is read once.
TEST(BackgroundClipDurations, AnswersAtOnceAndReadsWhatItDoesNotKnowBehind)
{
    const auto codec = std::make_shared<HeldLengths>(test::builtMovieCodec());
    codec->hold(true);
    const BackgroundClipDurations durations([codec]() -> Result<MovieCodecHandle> { return codec; });
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(durations.length(kHalfSecondMovie));
    }
    ASSERT_TRUE(readSoon([&] { return codec->asked() == 1; }));
    codec->hold(false);
    ASSERT_TRUE(readSoon([&] { return durations.length(kHalfSecondMovie).has_value(); }));
    EXPECT_NEAR(*durations.length(kHalfSecondMovie), 0.5, 1e-3);
    EXPECT_EQ(codec->asked(), 1);
}

// A movie that gave no length is not read again at every ask (a renderer
// asks each frame), until the failures are forgotten: the reader that
// failed may answer now.
TEST(BackgroundClipDurations, AMovieWithoutALengthIsReadAgainOnlyOnceFailuresAreForgotten)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("tr-sit-to-stand.mov"));
    test::writeFileMakingFolders(text, "not a movie");
    const auto codec = std::make_shared<HeldLengths>(test::builtMovieCodec());
    BackgroundClipDurations durations([codec]() -> Result<MovieCodecHandle> { return codec; });

    EXPECT_FALSE(durations.length(QUrl::fromLocalFile(text)));
    ASSERT_TRUE(readSoon([&] { return codec->asked() == 1; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(durations.length(QUrl::fromLocalFile(text)));
    }
    // The wait is the check: a read asked anew would start within it.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(codec->asked(), 1);

    durations.forgetFailures();
    EXPECT_FALSE(durations.length(QUrl::fromLocalFile(text)));
    EXPECT_TRUE(readSoon([&] { return codec->asked() == 2; }));
}

} // namespace
} // namespace nemi
