#include "core/tools/browser/YouTubeSearch.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using YouTubeSearch::Video;

using nemi::test::q;

TEST(YouTubeSearch, PatternsAsTheSiteWritesItsEntries)
{
    EXPECT_EQ(
        YouTubeSearch::videoPattern, q(R"re("videoRenderer"\s*:\s*\{\s*"videoId"\s*:\s*"([A-Za-z0-9_-]{11})")re"));
    EXPECT_EQ(YouTubeSearch::titlePattern,
        q(R"re("title"\s*:\s*\{\s*"runs"\s*:\s*\[\s*\{\s*"text"\s*:\s*"((?:\\.|[^"\\])*)")re"));
}

TEST(YouTubeSearch, FirstVideoOfAPage)
{
    const QString padding(YouTubeSearch::titleWindow, u' ');
    const struct {
        QString page;
        std::optional<Video> video;
    } cases[] = {
        {q(R"({"videoRenderer":{"videoId":"dQw4w9WgXcQ","thumbnail":{},"title":{"runs":[{"text":"Tom \u0026 Jerry"}]}})"),
            Video{q("dQw4w9WgXcQ"), q("Tom & Jerry")}},
        // Spaces around the marks; the first of two entries.
        {q(R"("videoRenderer" : { "videoId" : "a_b-c1234_Z", "title" : { "runs" : [ { "text" : "First" } ] } }, )"
           R"("videoRenderer":{"videoId":"zzzzzzzzzzz","title":{"runs":[{"text":"Second"}]}})"),
            Video{q("a_b-c1234_Z"), q("First")}},
        {q(R"({"videoRenderer":{"videoId":"abcdefghijk","title":{"runs":[{"text":"Say \"hi\"\nnow "}]}})"),
            Video{q("abcdefghijk"), q("Say \"hi\" now")}},
        // No title close after the id; a blank one.
        {q(R"({"videoRenderer":{"videoId":"abcdefghijk",)") + padding + q(R"("title":{"runs":[{"text":"Far"}]}})"),
            Video{q("abcdefghijk"), q("YouTube")}},
        {q(R"({"videoRenderer":{"videoId":"abcdefghijk","title":{"runs":[{"text":"  "}]}})"),
            Video{q("abcdefghijk"), q("YouTube")}},
        // A short's or a channel's entry, and an id of the wrong length.
        {q(R"({"reelItemRenderer":{"videoId":"abcdefghijk"}})"), std::nullopt},
        {q(R"({"videoRenderer":{"videoId":"abcdefghij"}})"), std::nullopt},
        {q(""), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YouTubeSearch::firstVideo(c.page), c.video) << c.page.left(80).toStdString();
    }
}

} // namespace
} // namespace nemi
