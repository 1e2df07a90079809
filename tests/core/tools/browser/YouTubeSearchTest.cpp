#include "core/tools/browser/YouTubeSearch.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using YouTubeSearch::Video;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(YouTubeSearch, PatternsAsTheSiteWritesItsEntries)
{
    EXPECT_EQ(YouTubeSearch::videoPattern, s(R"re("videoRenderer"\s*:\s*\{\s*"videoId"\s*:\s*"([A-Za-z0-9_-]{11})")re"));
    EXPECT_EQ(YouTubeSearch::titlePattern,
        s(R"re("title"\s*:\s*\{\s*"runs"\s*:\s*\[\s*\{\s*"text"\s*:\s*"((?:\\.|[^"\\])*)")re"));
}

TEST(YouTubeSearch, FirstVideoOfAPage)
{
    const QString padding(YouTubeSearch::titleWindow, u' ');
    const struct {
        QString page;
        std::optional<Video> video;
    } cases[] = {
        {s(R"({"videoRenderer":{"videoId":"dQw4w9WgXcQ","thumbnail":{},"title":{"runs":[{"text":"Tom \u0026 Jerry"}]}})"),
            Video{s("dQw4w9WgXcQ"), s("Tom & Jerry")}},
        // Spaces around the marks; the first of two entries.
        {s(R"("videoRenderer" : { "videoId" : "a_b-c1234_Z", "title" : { "runs" : [ { "text" : "First" } ] } }, )"
               R"("videoRenderer":{"videoId":"zzzzzzzzzzz","title":{"runs":[{"text":"Second"}]}})"),
            Video{s("a_b-c1234_Z"), s("First")}},
        {s(R"({"videoRenderer":{"videoId":"abcdefghijk","title":{"runs":[{"text":"Say \"hi\"\nnow "}]}})"),
            Video{s("abcdefghijk"), s("Say \"hi\" now")}},
        // No title close after the id; a blank one.
        {s(R"({"videoRenderer":{"videoId":"abcdefghijk",)") + padding + s(R"("title":{"runs":[{"text":"Far"}]}})"),
            Video{s("abcdefghijk"), s("YouTube")}},
        {s(R"({"videoRenderer":{"videoId":"abcdefghijk","title":{"runs":[{"text":"  "}]}})"),
            Video{s("abcdefghijk"), s("YouTube")}},
        // A short's or a channel's entry, and an id of the wrong length.
        {s(R"({"reelItemRenderer":{"videoId":"abcdefghijk"}})"), std::nullopt},
        {s(R"({"videoRenderer":{"videoId":"abcdefghij"}})"), std::nullopt},
        {s(""), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YouTubeSearch::firstVideo(c.page), c.video) << c.page.left(80).toStdString();
    }
}

} // namespace
} // namespace nemi
