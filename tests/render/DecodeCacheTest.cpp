#include "render/ClipDecodeQueue.h"
#include "render/DecodeCache.h"

#include "support/render/TestApplication.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace nemi {
namespace {

// A clip of `frames` distinct pictures of w × h, held whole: 4 bytes a pixel.
std::shared_ptr<const DecodedClip> clipOf(int frames, int w, int h)
{
    auto clip = std::make_shared<DecodedClip>();
    for (int i = 0; i < frames; ++i) {
        clip->frames.push_back(QImage(w, h, QImage::Format_ARGB32_Premultiplied));
    }
    clip->crop = {0, 0, w, h};
    return clip;
}

// A clip of `frames` frames that show two flat pictures in turn, packed as
// the supply keeps clips.
std::shared_ptr<const DecodedClip> packedClipOf(int frames, QColor colour)
{
    auto clip = std::make_shared<DecodedClip>();
    QImage pictures[2] = {QImage(100, 80, QImage::Format_ARGB32_Premultiplied),
        QImage(100, 80, QImage::Format_ARGB32_Premultiplied)};
    pictures[0].fill(colour);
    pictures[1].fill(colour.darker());
    for (int i = 0; i < frames; ++i) {
        clip->frames.push_back(pictures[i % 2]);
    }
    clip->crop = {0, 0, 100, 80};
    return clip->packed();
}

// The clips a cat keeps at hand wait packed: the limit bounds those bytes,
// so a cache far within it by what it holds lets none of them go (counted
// whole, each clip here took more than the limit, and a cat at rest decoded
// again and again what it had let go).
TEST(DecodeCacheTest, TheLimitCountsWhatThePicturesHoldNotEveryFrameWhole)
{
    EXPECT_EQ(DecodeCache::defaultLimit, 420LL * 1024 * 1024);
    constexpr std::int64_t picture = 100 * 80 * 4;
    DecodeCache cache;
    cache.limit = 2 * picture;
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        cache.insert(name, packedClipOf(48, Qt::red));
    }
    cache.evict([](const QString&) { return false; });
    EXPECT_EQ(cache.size(), 3U);
    EXPECT_LT(cache.heldBytes(), picture);
    EXPECT_EQ(cache.peak(), cache.heldBytes());
}

TEST(DecodeCacheTest, EvictsUnkeptClipsOnlyUntilWhatIsHeldIsWithinTheLimit)
{
    DecodeCache cache;
    cache.limit = 250;
    for (const char* name : {"a", "b", "c", "d"}) {
        cache.insert(QString::fromUtf8(name), clipOf(1, 10, 2)); // 80 bytes each
    }
    ASSERT_EQ(cache.heldBytes(), 320);

    // "a" is kept; removing "b" brings 320 down to 240, so "c" and "d" stay.
    cache.evict([](const QString& name) { return name == QStringLiteral("a"); });
    EXPECT_TRUE(cache.contains(QStringLiteral("a")));
    EXPECT_FALSE(cache.contains(QStringLiteral("b")));
    EXPECT_TRUE(cache.contains(QStringLiteral("c")));
    EXPECT_TRUE(cache.contains(QStringLiteral("d")));
}

TEST(DecodeCacheTest, ThePeakIsTheMostHeldBetweenEvictionsNotTheMomentBeforeOne)
{
    DecodeCache cache;
    cache.limit = 200;
    cache.insert(QStringLiteral("a"), clipOf(1, 10, 2)); // 80 bytes
    cache.insert(QStringLiteral("b"), clipOf(1, 10, 2));
    EXPECT_EQ(cache.peak(), 160);
    // Beyond the limit only until the eviction that follows at once.
    cache.insert(QStringLiteral("c"), clipOf(1, 10, 2));
    EXPECT_EQ(cache.peak(), 160);
    cache.evict([](const QString&) { return false; });
    EXPECT_EQ(cache.heldBytes(), 160);
    EXPECT_EQ(cache.peak(), 160);
    // Kept clips may hold the cache above its limit: that counts.
    cache.insert(QStringLiteral("d"), clipOf(1, 10, 2));
    cache.evict([](const QString&) { return true; });
    EXPECT_EQ(cache.peak(), 240);
}

TEST(DecodeCacheTest, KeptClipsStayEvenAboveTheLimit)
{
    DecodeCache cache;
    cache.limit = 10;
    cache.insert(QStringLiteral("playing"), clipOf(2, 10, 10));
    cache.insert(QStringLiteral("pinned"), clipOf(2, 10, 10));
    cache.evict([](const QString&) { return true; });
    EXPECT_EQ(cache.size(), 2U);
    EXPECT_GT(cache.heldBytes(), cache.limit);
}

// The cache says what it holds: the clip that plays whole, the others packed.
TEST(DecodeCacheTest, HoldsEveryClipButTheShownOnePacked)
{
    DecodeCache cache;
    cache.insert(QStringLiteral("playing"), packedClipOf(4, Qt::red));
    cache.insert(QStringLiteral("waiting"), packedClipOf(4, Qt::blue));
    const std::int64_t packed = cache.heldBytes();
    constexpr std::int64_t picture = 100 * 80 * 4;
    EXPECT_LT(packed, picture);

    // Both were drawn: each holds its two distinct pictures whole.
    for (const QString& name : {QStringLiteral("playing"), QStringLiteral("waiting")}) {
        const auto clip = cache.find(name);
        for (std::size_t i = 0; i < clip->frames.size(); ++i) {
            ASSERT_FALSE(clip->frames[i].isNull());
        }
    }
    EXPECT_EQ(cache.heldBytes(), packed + 4 * picture);
    cache.repackAllBut(QStringLiteral("playing"));
    EXPECT_EQ(cache.heldBytes(), packed + 2 * picture);
}

TEST(ClipDecodeQueueTest, RunsWorkOffTheCallingThreadInSubmissionOrder)
{
    test::testApplication();
    {
        ClipDecodeQueue queue;
        EXPECT_EQ(queue.thread().objectName(), QStringLiteral("Nemi.clip-decode"));
        std::mutex lock;
        std::vector<int> order;
        std::set<QThread*> threads;
        std::atomic<int> done{0};
        for (int i = 0; i < 5; ++i) {
            queue.submit([&, i] {
                std::lock_guard guard(lock);
                order.push_back(i);
                threads.insert(QThread::currentThread());
                ++done;
            });
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load() == 5; }, 5000));
        std::lock_guard guard(lock);
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
        ASSERT_EQ(threads.size(), 1U);
        EXPECT_NE(*threads.begin(), QThread::currentThread());
    }
}

// Whether the thread is asleep in the kernel (waiting, not running).
bool asleep(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 2, 1) == "S";
}

TEST(ClipDecodeQueueTest, GoingAwayLetsTheDecodeUnderWayEndAndDropsTheRest)
{
    test::testApplication();
    const pid_t gui = gettid();
    std::atomic<bool> started{false};
    std::atomic<int> ran{0};
    {
        ClipDecodeQueue queue;
        // The decode under way ends only once the queue's owner waits for it.
        queue.submit([&] {
            started = true;
            while (!asleep(gui)) {
                std::this_thread::yield();
            }
            ++ran;
        });
        for (int i = 0; i < 20; ++i) {
            queue.submit([&] { ++ran; });
        }
        while (!started) {
            std::this_thread::yield();
        }
    }
    EXPECT_EQ(ran.load(), 1) << "a cat going away waited for every clip it had asked for";
}

TEST(ClipDecodeQueueTest, DecodesAtABackgroundPriorityBelowTheGuiThread)
{
    test::testApplication();
    ClipDecodeQueue queue;
    std::atomic<int> niceness{-100};
    queue.submit([&] { niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return niceness.load() != -100; }, 5000));
    const int gui = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    EXPECT_EQ(niceness.load(), std::min(gui + 10, 19));
}

} // namespace
} // namespace nemi
