#include "core/tools/browser/YouTubeSearch.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using YouTubeSearch::Video;

QString youTubeSearchS(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(YouTubeSearch, PatternsAsTheSiteWritesItsEntries)
{
    EXPECT_EQ(YouTubeSearch::videoPattern,
        youTubeSearchS(R"re("videoRenderer"\s*:\s*\{\s*"videoId"\s*:\s*"([A-Za-z0-9_-]{11})")re"));
    EXPECT_EQ(YouTubeSearch::titlePattern,
        youTubeSearchS(R"re("title"\s*:\s*\{\s*"runs"\s*:\s*\[\s*\{\s*"text"\s*:\s*"((?:\\.|[^"\\])*)")re"));
}

TEST(YouTubeSearch, FirstVideoOfAPage)
{
    const QString padding(YouTubeSearch::titleWindow, u' ');
    const struct {
        QString page;
        std::optional<Video> video;
    } cases[] = {
        {youTubeSearchS(
             R"({"videoRenderer":{"videoId":"dQw4w9WgXcQ","thumbnail":{},"title":{"runs":[{"text":"Tom \u0026 Jerry"}]}})"),
            Video{youTubeSearchS("dQw4w9WgXcQ"), youTubeSearchS("Tom & Jerry")}},
        // Spaces around the marks; the first of two entries.
        {youTubeSearchS(
             R"("videoRenderer" : { "videoId" : "a_b-c1234_Z", "title" : { "runs" : [ { "text" : "First" } ] } }, )"
             R"("videoRenderer":{"videoId":"zzzzzzzzzzz","title":{"runs":[{"text":"Second"}]}})"),
            Video{youTubeSearchS("a_b-c1234_Z"), youTubeSearchS("First")}},
        {youTubeSearchS(R"({"videoRenderer":{"videoId":"abcdefghijk","title":{"runs":[{"text":"Say \"hi\"\nnow "}]}})"),
            Video{youTubeSearchS("abcdefghijk"), youTubeSearchS("Say \"hi\" now")}},
        // No title close after the id; a blank one.
        {youTubeSearchS(R"({"videoRenderer":{"videoId":"abcdefghijk",)") + padding
                + youTubeSearchS(R"("title":{"runs":[{"text":"Far"}]}})"),
            Video{youTubeSearchS("abcdefghijk"), youTubeSearchS("YouTube")}},
        {youTubeSearchS(R"({"videoRenderer":{"videoId":"abcdefghijk","title":{"runs":[{"text":"  "}]}})"),
            Video{youTubeSearchS("abcdefghijk"), youTubeSearchS("YouTube")}},
        // A short's or a channel's entry, and an id of the wrong length.
        {youTubeSearchS(R"({"reelItemRenderer":{"videoId":"abcdefghijk"}})"), std::nullopt},
        {youTubeSearchS(R"({"videoRenderer":{"videoId":"abcdefghij"}})"), std::nullopt},
        {youTubeSearchS(""), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YouTubeSearch::firstVideo(c.page), c.video) << c.page.left(80).toStdString();
    }
}

} // namespace
} // namespace nemi
