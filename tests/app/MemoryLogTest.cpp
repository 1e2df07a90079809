#include "app/MemoryLog.h"

#include "render/DecodeCache.h"

#include "support/platform/LogCapture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace nemi {
namespace {

std::shared_ptr<const DecodedClip> flatClip(int frames)
{
    auto clip = std::make_shared<DecodedClip>();
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    for (int i = 0; i < frames; ++i) {
        clip->frames.push_back(picture);
    }
    clip->crop = {0, 0, 40, 30};
    return clip;
}

// A person who turns the debug lines on sees what the cache holds and what
// was mapped after start-up, such as the decoder and what it left behind.
TEST(MemoryLog, SaysTheCachesBytesAndTheLibrariesMappedSinceStartUp)
{
    DecodeCache cache;
    cache.insert(QStringLiteral("idle-sit"), flatClip(3));
    cache.insert(QStringLiteral("loop-walk"), flatClip(2));
    const DecodeCache* shown = nullptr;
    std::set<QString> mapped{QStringLiteral("libc.so.6"), QStringLiteral("libQt6Core.so.6")};
    const MemoryLog log([&shown] { return shown; }, [&mapped] { return mapped; });
    mapped.insert(QStringLiteral("nemi-decoder.so"));
    mapped.insert(QStringLiteral("libopenmpt.so.0"));
    mapped.erase(QStringLiteral("libQt6Core.so.6"));

    EXPECT_EQ(log.line(), QStringLiteral("Memory: the desktop cat has no decode cache; libraries mapped since "
                                         "start-up: libopenmpt.so.0, nemi-decoder.so"));
    shown = &cache;
    EXPECT_EQ(log.line(), QStringLiteral("Memory: the desktop cat's decode cache holds 9600 bytes (0.0 MB) in 2 clips, "
                                         "against its 420.0 MB limit; libraries mapped since start-up: "
                                         "libopenmpt.so.0, nemi-decoder.so"));

    test::LogCapture capture;
    log.log();
    EXPECT_TRUE(capture.lines().empty()) << "a debug line, off unless asked for";
    QLoggingCategory::setFilterRules(QStringLiteral("nemi.memory.debug=true"));
    log.log();
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines().front(), log.line());
}

} // namespace
} // namespace nemi
