#include "tools/browser/VideoSearch.h"

#include "tools/browser/LiveBrowserTools.h"

#include "tools/browser/FakeBrowserWorld.h"

#include "support/TestText.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <future>

namespace nemi {
namespace {

using test::FakeBrowserWorld;

using nemi::test::q;

QByteArray resultsWith(const char* id, const char* title)
{
    return QByteArrayLiteral(R"(<script>var ytInitialData = {"contents":[{"videoRenderer":{"videoId":")") + id
        + QByteArrayLiteral(R"(","thumbnail":{"thumbnails":[]},"title":{"runs":[{"text":")") + title
        + QByteArrayLiteral(R"("}]}}}]};</script>)");
}

// The video tool against the stand-in service as the video site, with a
// browser whose tree the test builds. The tool blocks, so it runs on a
// thread of its own while the service answers on this one.
class VideoSearchTest : public ::testing::Test {
protected:
    ToolReply play(const QString& query)
    {
        std::future<ToolReply> reply
            = std::async(std::launch::async, [&] { return search.playYouTube(query, cancel); });
        EXPECT_TRUE(spinUntil([&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
        return reply.get();
    }
    std::vector<StandInService::Request> requests(const char* method) const
    {
        std::vector<StandInService::Request> found;
        for (const StandInService::Request& request : service.requests()) {
            if (request.method == QLatin1String(method)) {
                found.push_back(request);
            }
        }
        return found;
    }

    StandInService service;
    FakeBrowserWorld world;
    BrowserControl control{world.surroundings()};
    PageFetcher fetcher;
    QStringList opened;
    bool opens = true;
    VideoSearch search{control, fetcher,
        [this](const std::optional<QString>& link) {
            opened.append(link.value_or(QString()));
            return opens ? ToolReply::ok(q("Opened.")) : ToolReply::failed(q("Could not open 127.0.0.1."));
        },
        service.baseURL(), world.clock};
    CancelToken cancel;
};

TEST_F(VideoSearchTest, AVideoOnTheResultsPagePlaysWithoutAskingTheSearch)
{
    service.script(q("GET"), q("/results"), {200, resultsWith("dQw4w9WgXcQ", R"(Tom \u0026 Jerry)"), "text/html"});
    world.control("AXButton", "Pause (k)");
    const auto unmute = world.control("AXButton", "Unmute (m)");

    EXPECT_EQ(play(q("  Tom & Jerry + friends #1\n")), ToolReply::ok(q("Playing \u201CTom & Jerry\u201D on YouTube.")));
    ASSERT_EQ(service.requests().size(), 1u) << "no POST";
    const StandInService::Request& page = service.requests().front();
    EXPECT_EQ(page.path, q("/results"));
    EXPECT_EQ(page.query, q("search_query=Tom%20%26%20Jerry%20%2B%20friends%20%231&sp=EgIQAQ%3D%3D"));
    EXPECT_EQ(page.header("User-Agent"), PageFetcher::userAgent);
    EXPECT_EQ(page.header("Accept-Language"), QByteArrayLiteral("en-US,en;q=0.9"));
    EXPECT_EQ(opened, QStringList{service.baseURL().toString() + q("/watch?v=dQw4w9WgXcQ&autoplay=1")});
    EXPECT_EQ(world.tree->nodes[unmute].presses, 1);
    EXPECT_EQ(world.clock->waits, 0) << "the player was read once";
    EXPECT_TRUE(world.events->sent().empty());
}

TEST_F(VideoSearchTest, WithoutAVideoOnThePageTheSearchIsAskedOnce)
{
    service.script(q("GET"), q("/results"), {200, QByteArrayLiteral("<html>No results</html>"), "text/html"});
    service.script(q("POST"), q("/youtubei/v1/search"), {200, resultsWith("abcdefghijk", "Cats"), "application/json"});
    world.control("AXButton", "Play (k)");

    EXPECT_EQ(play(q("cats & dogs")), ToolReply::ok(q("Playing \u201CCats\u201D on YouTube.")));
    const auto posts = requests("POST");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].query, q("prettyPrint=false"));
    EXPECT_EQ(posts[0].header("Content-Type"), QByteArrayLiteral("application/json"));
    EXPECT_EQ(posts[0].header("User-Agent"), PageFetcher::userAgent);
    const QJsonDocument body = QJsonDocument::fromJson(posts[0].body);
    EXPECT_EQ(body, QJsonDocument::fromJson(R"({"context": {"client": {"clientName": "WEB",
        "clientVersion": "2.20250901.00.00", "hl": "en", "gl": "US"}}, "query": "cats & dogs"})"));
    EXPECT_EQ(opened, QStringList{service.baseURL().toString() + q("/watch?v=abcdefghijk&autoplay=1")});
}

TEST_F(VideoSearchTest, WithoutAnyVideoTheResultsPageOpensAndItsFirstVideoIsPressed)
{
    // Neither is scripted: both answer 404 with no video.
    const auto watch = world.control("AXLink", "A video");
    world.tree->set(watch, AXText::url, "https://www.youtube.com/watch?v=abcdefghijk");
    const auto playButton = world.control("AXButton", "Play");

    EXPECT_EQ(play(q("rare thing")), ToolReply::ok(q("Playing \u201Crare thing\u201D on YouTube.")));
    EXPECT_EQ(requests("POST").size(), 1u);
    EXPECT_EQ(
        opened, QStringList{service.baseURL().toString() + q("/results?search_query=rare%20thing&sp=EgIQAQ%3D%3D")});
    EXPECT_EQ(world.tree->nodes[watch].presses, 1);
    EXPECT_EQ(world.tree->nodes[playButton].presses, 1);

    // No video link either.
    world.tree->nodes[watch].texts.erase(AXText::url);
    EXPECT_EQ(play(q("rare thing")),
        ToolReply::failed(q("Opened YouTube search for \u201Crare thing\u201D but couldn't open a video.")));

    // No player control: the play key, and still nothing.
    world.tree->set(watch, AXText::url, "https://www.youtube.com/watch?v=abcdefghijk");
    world.tree->set(playButton, AXText::title, "Playlist");
    EXPECT_EQ(play(q("rare thing")),
        ToolReply::failed(q("Opened \u201Crare thing\u201D on YouTube but couldn't press play.")));
    world.allowed = false;
    service.script(q("GET"), q("/results"), {200, resultsWith("abcdefghijk", "Cats"), "text/html"});
    EXPECT_EQ(play(q("cats")),
        ToolReply::refused(ToolOutcome::needsPermission,
            q("Opened \u201CCats\u201D on YouTube. Allow Accessibility so I can press play.")));
}

TEST_F(VideoSearchTest, BlankQueriesAndUnopenedPagesEndTheCall)
{
    EXPECT_EQ(play(q(" \n\t ")), ToolReply::refused(ToolOutcome::invalidArgs, q("query is required")));
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(search.run({}, cancel), ToolReply::refused(ToolOutcome::invalidArgs, q("query is required")));

    opens = false;
    service.script(q("GET"), q("/results"), {200, resultsWith("abcdefghijk", "Cats"), "text/html"});
    EXPECT_EQ(play(q("cats")), ToolReply::failed(q("Could not open 127.0.0.1.")));
    EXPECT_EQ(world.tree->reads, 0) << "the browser was left alone";
}

TEST_F(VideoSearchTest, ASearchThatNeverAnswersIsNotWaitedForPastTheStop)
{
    service.script(q("GET"), q("/results"), {200, resultsWith("abcdefghijk", "Cats"), "text/html", 3000});
    std::future<ToolReply> reply = std::async(
        std::launch::async, [&] { return search.playYouTube(q("cats"), cancel); });
    ASSERT_TRUE(service.waitForRequests(1));
    cancel.cancel();
    EXPECT_TRUE(spinUntil([&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 1000));
    EXPECT_EQ(reply.get(), ToolReply::cancelled());
    EXPECT_TRUE(opened.isEmpty());
}

TEST(VideoSiteSetting, IsTheDefaultWhenUnsetAndOnlyAnHttpOrHttpsAddressOtherwise)
{
    const struct {
        QVariant setting;
        std::optional<QUrl> site;
    } cases[] = {
        {QVariant(), VideoSearch::defaultSite},
        {QVariant(q("  ")), VideoSearch::defaultSite},
        {QVariant(q(" http://127.0.0.1:8080 ")), QUrl(q("http://127.0.0.1:8080"))},
        {QVariant(q("https://videos.example/tube/")), QUrl(q("https://videos.example/tube/"))},
        {QVariant(q("HTTPS://videos.example")), QUrl(q("https://videos.example"))},
        {QVariant(q("ftp://videos.example")), std::nullopt},
        {QVariant(q("file:///home/me/videos")), std::nullopt},
        {QVariant(q("javascript:alert(1)")), std::nullopt},
        {QVariant(q("videos.example")), std::nullopt},
        {QVariant(q("https://")), std::nullopt},
        {QVariant(q("https://videos.example/?q=1")), std::nullopt},
        {QVariant(q("https://videos.example/#top")), std::nullopt},
        {QVariant(q("https://me:secret@videos.example")), std::nullopt},
    };
    for (const auto& [setting, site] : cases) {
        const std::variant<QUrl, ToolReply> read = VideoSearch::siteFrom(setting);
        const QUrl* url = std::get_if<QUrl>(&read);
        const ToolReply* wrong = std::get_if<ToolReply>(&read);
        if (site) {
            EXPECT_EQ(url ? *url : QUrl(), *site) << setting.toString().toStdString();
        } else {
            EXPECT_EQ(wrong ? *wrong : ToolReply::ok({}),
                ToolReply::failed(q("The video site's address in Nemi's settings, ") + setting.toString().trimmed()
                    + q(", is not an http or https address.")));
        }
    }
}

// The setting is read at each search: a wrong address is answered before
// anything is fetched or opened, and a mended one is used at once.
TEST_F(VideoSearchTest, TheVideoSiteIsReadFromTheSettingsAtEachSearch)
{
    QVariant setting = q("ftp://127.0.0.1");
    LiveBrowserTools tools({world.surroundings(),
        [this](const std::optional<QString>& link) {
            opened.append(link.value_or(QString()));
            return ToolReply::ok(q("Opened."));
        },
        [&setting] { return setting; }});
    const JSONObject query{{q("query"), JSONValue(q("cats"))}};
    EXPECT_EQ(tools.run(q("youtube_search"), query, cancel).code, ToolOutcome::failed);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(opened.isEmpty());

    setting = service.baseURL().toString();
    service.script(q("GET"), q("/results"), {200, resultsWith("abcdefghijk", "Cats"), "text/html"});
    world.control("AXButton", "Pause (k)");
    std::future<ToolReply> reply = std::async(
        std::launch::async, [&] { return tools.run(q("youtube_search"), query, cancel); });
    EXPECT_TRUE(spinUntil([&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    EXPECT_EQ(reply.get(), ToolReply::ok(q("Playing \u201CCats\u201D on YouTube.")));
    EXPECT_EQ(opened, QStringList{service.baseURL().toString() + q("/watch?v=abcdefghijk&autoplay=1")});
}

} // namespace
} // namespace nemi
