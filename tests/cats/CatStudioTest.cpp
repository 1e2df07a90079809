#include "cats/CatStudio.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "cats/NetworkCatDownloader.h"

#include "support/TestText.h"
#include "support/cats/FakeClipDurationReader.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

using nemi::test::q;

QByteArray job(const char* id, const char* stage, const char* extra = "")
{
    return QByteArray(R"({"id":")") + id + R"(","name":"Miso","description":"d","model":"m","mode":"text","stage":")"
        + stage + R"(","progress":{"stills":0,"stillsTotal":4,"clips":0,"clipsTotal":12},"stills":[],"clips":[])"
        + extra + "}";
}

// The clips of a cat that walks and taps, and of one that only sits.
const std::vector<const char*> walkingClips{"Clips/idle-sit.mov", "Clips/loop-walk.mov", "Clips/act-stand-hit-mid.mov",
    "Clips/act-stand-hit-low.mov"};
const std::vector<const char*> sittingClips{"Clips/idle-sit.mov"};

class CatStudioTest : public ::testing::Test {
protected:
    CatStudioTest()
    {
        tokens.saveToken(QStringLiteral("tok"));
        QDir().mkpath(bundle());
    }

    QString bundle() const { return m_dir.filePath(QStringLiteral("bundle")); }
    QString user() const { return m_dir.filePath(QStringLiteral("user")); }

    // The cat's record on the service and the files of its pack, all served.
    void offerCat(const char* id, const std::vector<const char*>& clips, const char* recordID = nullptr)
    {
        const QString name = q(id);
        QJsonArray files;
        const auto add = [&](const QString& path, const QByteArray& bytes) {
            const QString served = QStringLiteral("/files/") + name + QLatin1Char('/') + path;
            service.script(QStringLiteral("GET"), served, {200, bytes, "application/octet-stream"});
            files.append(QJsonObject{{QStringLiteral("path"), path},
                {QStringLiteral("url"), service.baseURL().resolved(QUrl(served)).toString()}});
        };
        add(QStringLiteral("cat.json"),
            QByteArray(R"({"id":")") + (recordID ? recordID : id) + R"(","name":")" + id + R"(","source":"generated"})");
        for (const char* clip : clips) {
            add(q(clip), QByteArray());
        }
        const QJsonObject record{{QStringLiteral("id"), q(recordID ? recordID : id)}, {QStringLiteral("name"), name},
            {QStringLiteral("createdAt"), QStringLiteral("2026-01-02T03:04:05Z")}, {QStringLiteral("files"), files}};
        service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/") + name,
            {200, QJsonDocument(record).toJson(QJsonDocument::Compact)});
        m_records.push_back(record);
    }

    // The account's cats: every offered one, in order.
    void listOfferedCats()
    {
        QJsonArray cats;
        for (const QJsonObject& record : m_records) {
            cats.append(record);
        }
        service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats"),
            {200, QJsonDocument(QJsonObject{{QStringLiteral("cats"), cats}}).toJson(QJsonDocument::Compact)});
    }

    void serveJob(const char* id, const char* stage, const char* extra = "")
    {
        service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs/") + q(id), {200, job(id, stage, extra)});
    }

    void serveJobList(const std::vector<QByteArray>& jobs)
    {
        QByteArray body = R"({"jobs":[)";
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            body += (i ? "," : "") + jobs[i];
        }
        service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs"), {200, body + "]}"});
    }

    std::size_t sent(const char* method, const char* path) const
    {
        const auto& all = service.requests();
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(),
            [&](const StandInService::Request& r) { return r.method == q(method) && r.path == q(path); }));
    }

    // The current job once it is the one asked for.
    bool current(const char* id, const char* stage)
    {
        return spinUntil([&] { return studio.job() && studio.job()->id == q(id) && studio.job()->stage == q(stage); });
    }

    // Every request that was sent has been answered and its reply applied.
    // The network manager keeps each reply until the handler that applies
    // it has run (one that sends on makes the next reply first), so none is
    // left then but those the service holds back.
    void settle()
    {
        EXPECT_TRUE(spinUntil([&] {
            return static_cast<std::size_t>(network.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly).size())
                == service.heldReplies();
        })) << "replies still due";
    }

    QCoreApplication& app = testApplication();
    QTemporaryDir m_dir;
    StandInService service;
    MemoryTokenStore tokens;
    QNetworkAccessManager network;
    NemiAPI api{service.baseURL(), NemiAPI::clientTag(), &tokens, &network};
    MemorySettingsStore settings;
    NetworkCatDownloader downloader{network};
    CatStore store{QUrl::fromLocalFile(bundle()), QUrl::fromLocalFile(user()), settings, downloader};
    FakeClipDurationReader durations;
    ClipPackLoader loader{durations};
    ManualTimers timers;
    CatStudio studio{api, store, loader, timers};

private:
    std::vector<QJsonObject> m_records;
};

TEST_F(CatStudioTest, APushAdoptsAJobOnlyWhenNoneIsCurrent)
{
    serveJob("A", "stills");
    serveJob("B", "clips");
    EXPECT_TRUE(service.requests().empty()) << "made without a word";

    // A push whose fetch fails leaves everything as it was.
    studio.jobChanged(QStringLiteral("gone"));
    ASSERT_TRUE(service.waitForRequests(1));
    settle();
    EXPECT_FALSE(studio.job());
    EXPECT_FALSE(studio.error());

    studio.jobChanged(QStringLiteral("A"));
    ASSERT_TRUE(current("A", "stills"));
    studio.jobChanged(QStringLiteral("B"));
    settle();
    EXPECT_EQ(sent("GET", "/v1/cats/jobs/B"), 0u);
    EXPECT_EQ(studio.job()->id, QStringLiteral("A"));

    // Once A is forgotten, B's push makes it current.
    studio.reset();
    studio.jobChanged(QStringLiteral("B"));
    EXPECT_TRUE(current("B", "clips"));
}

TEST_F(CatStudioTest, AReadyJobInstallsItsCatOnceAndAgainOnlyAfterReset)
{
    offerCat("miso", walkingClips);
    serveJob("j1", "ready", R"(,"catId":"miso")");
    std::vector<std::optional<double>> downloading;
    QObject::connect(&studio, &CatStudio::downloadingChanged, [&] { downloading.push_back(studio.downloading()); });

    studio.jobChanged(QStringLiteral("j1"));
    ASSERT_TRUE(spinUntil([&] { return studio.finished().has_value(); }));
    EXPECT_EQ(studio.finished()->id, QStringLiteral("miso"));
    EXPECT_EQ(downloading, (std::vector<std::optional<double>>{0.0, 0.2, 0.4, 0.6, 0.8, 1.0, std::nullopt}));
    EXPECT_TRUE(store.cat(QStringLiteral("miso")).has_value());
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID) << "a job first seen finished was followed by nobody";

    studio.jobChanged(QStringLiteral("j1"));
    ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/jobs/j1") == 2; }));
    settle();
    EXPECT_EQ(sent("GET", "/v1/cats/miso"), 1u) << "installed once";

    // A finished job is not deleted; after the reset the same job installs again.
    studio.reset();
    EXPECT_FALSE(studio.finished());
    EXPECT_FALSE(studio.job());
    studio.jobChanged(QStringLiteral("j1"));
    ASSERT_TRUE(spinUntil([&] { return studio.finished().has_value(); }));
    EXPECT_EQ(sent("GET", "/v1/cats/miso"), 2u);
    EXPECT_EQ(sent("DELETE", "/v1/cats/jobs/j1"), 0u);
    EXPECT_EQ(sent("GET", "/files/miso/cat.json"), 1u) << "the folder was complete";
    EXPECT_EQ(studio.downloading(), std::nullopt);
}

TEST_F(CatStudioTest, AReadyJobSeenAgainWhileItsCatDownloadsStartsNoSecondDownload)
{
    offerCat("miso", walkingClips);
    // The pack's first file stays on its way until released.
    service.script(QStringLiteral("GET"), QStringLiteral("/files/miso/cat.json"),
        {200, R"({"id":"miso","name":"miso","source":"generated"})", "application/octet-stream", 0, true});
    serveJob("j1", "ready", R"(,"catId":"miso")");
    int installed = 0;
    QObject::connect(&store, &CatStore::installed, [&] { ++installed; });

    // Every poll and push of the finished job while its files come in.
    for (int seen = 1; seen <= 3; ++seen) {
        studio.jobChanged(QStringLiteral("j1"));
        ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/jobs/j1") == static_cast<std::size_t>(seen); }));
        settle();
    }
    EXPECT_EQ(sent("GET", "/v1/cats/miso"), 1u);
    EXPECT_EQ(sent("GET", "/files/miso/cat.json"), 1u) << "one download of the pack";

    service.releaseAll();
    ASSERT_TRUE(spinUntil([&] { return studio.finished().has_value(); }));
    settle();
    EXPECT_EQ(installed, 1) << "the desktop hears of the cat once";
    EXPECT_EQ(studio.downloading(), std::nullopt);

    // Once in, the cat may be asked for again (after a reset, say).
    studio.reset();
    studio.jobChanged(QStringLiteral("j1"));
    ASSERT_TRUE(spinUntil([&] { return studio.finished().has_value(); }));
    EXPECT_EQ(sent("GET", "/v1/cats/miso"), 2u);
}

TEST_F(CatStudioTest, AReadyJobWithoutACatOnlyBecomesCurrentAndAFailedJobShowsItsText)
{
    serveJob("j1", "ready");
    studio.jobChanged(QStringLiteral("j1"));
    ASSERT_TRUE(current("j1", "ready"));
    settle();
    EXPECT_EQ(service.requests().size(), 1u);

    serveJob("j1", "failed");
    studio.jobChanged(QStringLiteral("j1"));
    ASSERT_TRUE(current("j1", "failed"));
    EXPECT_FALSE(studio.error()) << "no text, no error";

    serveJob("j1", "failed", R"(,"error":"The studio lost your photo.")");
    studio.jobChanged(QStringLiteral("j1"));
    ASSERT_TRUE(spinUntil([&] { return studio.error().has_value(); }));
    EXPECT_EQ(*studio.error(), QStringLiteral("The studio lost your photo."));
}

TEST_F(CatStudioTest, SyncLoadsTheListOnceAndInstallsTheFirstJobsCatWhateverItsStage)
{
    offerCat("miso", walkingClips);
    serveJobList({job("j1", "ready", R"(,"catId":"miso")"), job("j0", "clips")});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/catalog"), {200, R"({"model":{"id":"m","label":"M"}})"});

    // Signed out, only the catalog.
    tokens.clear();
    studio.sync();
    ASSERT_TRUE(spinUntil([&] { return studio.catalog().has_value(); }));
    settle();
    EXPECT_EQ(service.requests().size(), 1u);

    tokens.saveToken(QStringLiteral("tok"));
    studio.sync();
    studio.sync();
    ASSERT_TRUE(spinUntil([&] { return studio.finished().has_value(); }));
    settle();
    EXPECT_EQ(sent("GET", "/v1/cats/jobs"), 1u);
    EXPECT_EQ(sent("GET", "/v1/cats/catalog"), 1u) << "kept once loaded";
    EXPECT_EQ(studio.job()->id, QStringLiteral("j1"));
    EXPECT_EQ(sent("GET", "/v1/cats/miso"), 1u);

    // Refresh adopts only a job still worked on.
    studio.reset();
    studio.refresh();
    ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/jobs") == 2; }));
    settle();
    EXPECT_FALSE(studio.job());

    // The sync ended: a new one loads the list again.
    studio.sync();
    EXPECT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/jobs") == 3; }));
}

TEST_F(CatStudioTest, PollsEveryFourSecondsOnlyWhileWatchedAndTheJobIsWorkedOn)
{
    serveJob("j1", "clips");
    studio.jobChanged(QStringLiteral("j1"));
    ASSERT_TRUE(current("j1", "clips"));
    EXPECT_EQ(timers.pending(), 0u) << "nobody watches";

    studio.appear();
    ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/jobs/j1") == 2; }));
    ASSERT_TRUE(spinUntil([&] { return timers.pending() == 1; }));
    EXPECT_EQ(timers.nextDelay(), 4000ms);

    timers.advance(3999ms);
    settle();
    EXPECT_EQ(sent("GET", "/v1/cats/jobs/j1"), 2u);
    timers.advance(1ms);
    ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/jobs/j1") == 3; }));
    ASSERT_TRUE(spinUntil([&] { return timers.pending() == 1; }));

    // Off screen, at once.
    studio.disappear();
    EXPECT_EQ(timers.pending(), 0u);

    // A refresh that fails shows why and polls no more.
    studio.appear();
    ASSERT_TRUE(spinUntil([&] { return timers.pending() == 1; }));
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs/j1"),
        {500, R"({"error":"The studio is busy."})"});
    timers.advance(4s);
    ASSERT_TRUE(spinUntil([&] { return studio.error().has_value(); }));
    EXPECT_EQ(*studio.error(), QStringLiteral("The studio is busy."));
    settle();
    EXPECT_EQ(timers.pending(), 0u);

    // A finished job ends the polling.
    serveJob("j1", "ready");
    studio.refresh();
    ASSERT_TRUE(current("j1", "ready"));
    EXPECT_EQ(timers.pending(), 0u);
}

TEST_F(CatStudioTest, StartUndoesAJobThatCannotGoOnAndShowsWhy)
{
    const QUrl slot = service.baseURL().resolved(QUrl(QStringLiteral("/upload/photo")));
    const auto created = [&](std::optional<QUrl> photoSlot) {
        QByteArray body = R"({"job":)" + job("new", "created") + R"(,"uploads":{)";
        if (photoSlot) {
            body += R"("photo":{"url":")" + photoSlot->toEncoded() + R"(","contentType":"image/jpeg"})";
        }
        service.script(QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs"), {200, body + "}}"});
    };
    const auto failDelete = [&] {
        service.script(QStringLiteral("DELETE"), QStringLiteral("/v1/cats/jobs/new"), {500, R"({"error":"nope"})"});
    };
    const auto startAndWait = [&](std::optional<QByteArray> photo) {
        studio.start(QStringLiteral("Miso"), QStringLiteral("A grey cat"), photo);
        EXPECT_EQ(studio.busy(), QStringLiteral("Sending your cat to the studio…"));
        EXPECT_TRUE(spinUntil([&] { return !studio.busy(); }));
    };
    const QString uploadFailed = QStringLiteral("The upload didn't go through. Try again.");

    // The upload fails, and so does the delete: the upload's words stay.
    created(slot);
    service.script(QStringLiteral("PUT"), QStringLiteral("/upload/photo"), {403, "denied", "text/plain"});
    failDelete();
    startAndWait(QByteArray("jpeg"));
    EXPECT_EQ(studio.error(), uploadFailed);
    EXPECT_EQ(sent("DELETE", "/v1/cats/jobs/new"), 1u);
    EXPECT_EQ(sent("POST", "/v1/cats/jobs/new/start"), 0u);
    const auto post = std::find_if(service.requests().begin(), service.requests().end(),
        [](const auto& r) { return r.method == QLatin1String("POST"); });
    EXPECT_EQ(QJsonDocument::fromJson(post->body).object(),
        (QJsonObject{{QStringLiteral("name"), QStringLiteral("Miso")}, {QStringLiteral("description"), QStringLiteral("A grey cat")},
            {QStringLiteral("autoShoot"), false}, {QStringLiteral("photo"), QStringLiteral("image/jpeg")}}));

    // A photo with nowhere to go, or a slot it must not go to, fails the same way.
    for (const std::optional<QUrl>& photoSlot :
        {std::optional<QUrl>(), std::optional(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("photo"))))}) {
        const std::size_t deletes = sent("DELETE", "/v1/cats/jobs/new");
        created(photoSlot);
        startAndWait(QByteArray("jpeg"));
        EXPECT_EQ(studio.error(), uploadFailed);
        EXPECT_EQ(sent("DELETE", "/v1/cats/jobs/new"), deletes + 1);
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("photo"))));
    EXPECT_FALSE(studio.job());

    // A failed creation has nothing to undo; its code reloads the catalog.
    const std::size_t deletes = sent("DELETE", "/v1/cats/jobs/new");
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs"),
        {403, R"({"error":"Making cats is paused.","code":"cat_creation_disabled"})"});
    startAndWait(std::nullopt);
    EXPECT_EQ(studio.error(), QStringLiteral("Making cats is paused."));
    EXPECT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/catalog") == 1; }));
    EXPECT_EQ(sent("DELETE", "/v1/cats/jobs/new"), deletes);

    // With the upload through, the started job becomes current.
    created(slot);
    service.script(QStringLiteral("PUT"), QStringLiteral("/upload/photo"), {200, "", "text/plain"});
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs/new/start"), {200, job("new", "stills")});
    startAndWait(QByteArray("jpeg"));
    EXPECT_FALSE(studio.error());
    EXPECT_TRUE(current("new", "stills"));
}

TEST_F(CatStudioTest, ResetDeletesOnlyAJobStillWorkedOn)
{
    const struct {
        const char* stage;
        std::size_t deletes;
    } cases[] = {{"review", 1}, {"clips", 1}, {"ready", 0}, {"failed", 0}};
    for (const auto& c : cases) {
        const QByteArray id = QByteArray("job-") + c.stage;
        serveJob(id.constData(), c.stage);
        studio.jobChanged(q(id.constData()));
        ASSERT_TRUE(current(id.constData(), c.stage)) << c.stage;
        studio.reset();
        EXPECT_FALSE(studio.job());
        const QByteArray path = "/v1/cats/jobs/" + id;
        if (c.deletes == 0) {
            settle();
        }
        EXPECT_TRUE(spinUntil([&] { return sent("DELETE", path.constData()) == c.deletes; })) << c.stage;
    }
    const std::size_t before = service.requests().size();
    studio.reset();
    settle();
    EXPECT_EQ(service.requests().size(), before);
}

TEST_F(CatStudioTest, MissingCatsAreInstalledInTurnAndStayOffTheDesktop)
{
    offerCat("sits", sittingClips);
    offerCat("miso", walkingClips);
    offerCat("tofu", walkingClips);
    offerCat("yuzu", walkingClips);
    listOfferedCats();
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/catalog"), {200, R"({"model":{"id":"m","label":"M"}})"});
    ASSERT_EQ(store.activeID(), CatStore::kDefaultCatID);

    studio.sync();
    ASSERT_TRUE(spinUntil([&] { return store.cat(QStringLiteral("yuzu")).has_value(); }));
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID) << "nobody chose them";
    EXPECT_TRUE(store.cat(QStringLiteral("sits")).has_value());
    EXPECT_TRUE(store.cat(QStringLiteral("tofu")).has_value());
    EXPECT_FALSE(studio.finished());
    EXPECT_FALSE(studio.error());
    EXPECT_EQ(studio.downloading(), std::nullopt);

    // The next pass finds every cat complete.
    const std::size_t before = service.requests().size();
    studio.sync();
    ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats") == 2; }));
    settle();
    EXPECT_EQ(service.requests().size(), before + 2) << "the job list and the cat list only";
}

// The person's choice of desktop cat at the next start: "Adopt Nemi" made the
// built-in cat active again after a made cat had taken its place.
TEST_F(CatStudioTest, SyncInstallsButLeavesThePersonsCatOnTheDesktop)
{
    offerCat("miso", walkingClips);
    offerCat("tofu", walkingClips);
    for (const char* id : {"miso", "tofu"}) {
        studio.catReady(q(id));
        ASSERT_TRUE(spinUntil([&] { return store.isDownloaded(q(id)) && !studio.downloading(); })) << id;
    }
    // Tofu was deleted here; the account still has it. Then the person
    // adopted the built-in cat.
    ASSERT_TRUE(store.deleteCat(QStringLiteral("tofu")));
    store.setActiveID(CatStore::kDefaultCatID);
    listOfferedCats();
    serveJobList({job("j1", "ready", R"(,"catId":"miso")")});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/catalog"), {200, R"({"model":{"id":"m","label":"M"}})"});

    studio.sync();
    ASSERT_TRUE(spinUntil([&] { return studio.finished().has_value() && store.cat(QStringLiteral("tofu")).has_value(); }));
    settle();
    EXPECT_EQ(studio.finished()->id, QStringLiteral("miso"));
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);
}

// The cat the person waited for in the Create tab: it takes the built-in
// cat's place when it can walk and tap, and only once.
TEST_F(CatStudioTest, AJobFollowedToItsEndPutsItsCatOnTheDesktopOnce)
{
    offerCat("sits", sittingClips);
    offerCat("miso", walkingClips);
    offerCat("tofu", walkingClips);
    const struct {
        const char* job;
        const char* cat;
        QString activeBefore;
        QString activeAfter;
    } cases[] = {
        {"j1", "sits", CatStore::kDefaultCatID, CatStore::kDefaultCatID},
        {"j2", "miso", QStringLiteral("sits"), QStringLiteral("sits")},
        {"j3", "tofu", CatStore::kDefaultCatID, QStringLiteral("tofu")},
    };
    for (const auto& c : cases) {
        studio.reset();
        store.setActiveID(c.activeBefore);
        serveJob(c.job, "clips");
        studio.jobChanged(q(c.job));
        ASSERT_TRUE(current(c.job, "clips")) << c.job;
        serveJob(c.job, "ready", (QByteArray(R"(,"catId":")") + c.cat + "\"").constData());
        studio.jobChanged(q(c.job));
        ASSERT_TRUE(spinUntil([&] { return studio.finished().has_value(); })) << c.job;
        EXPECT_EQ(studio.finished()->id, q(c.cat)) << c.job;
        EXPECT_EQ(store.activeID(), c.activeAfter) << c.job;
    }

    // The person puts the built-in cat back; the same cat announced again
    // leaves it there.
    store.setActiveID(CatStore::kDefaultCatID);
    studio.catReady(QStringLiteral("tofu"));
    ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/tofu") == 2; }));
    ASSERT_TRUE(spinUntil([&] { return !studio.downloading(); }));
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);
}

// Signing out and in as another person: nothing of the first account's
// cat making shows, and its late answers change nothing.
TEST_F(CatStudioTest, SigningOutForgetsTheAccountsJobCatAndCatalog)
{
    offerCat("whiskers", walkingClips);
    listOfferedCats();
    serveJobList({job("j1", "ready", R"(,"catId":"whiskers")")});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/catalog"), {200, R"({"model":{"id":"m","label":"M"}})"});
    studio.sync();
    ASSERT_TRUE(spinUntil([&] { return studio.finished().has_value() && studio.catalog().has_value(); }));
    ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats") == 1; }));
    settle();

    // The old account's requests are still on their way when it signs out.
    serveJob("j2", "clips");
    studio.reset();
    studio.jobChanged(QStringLiteral("j2"));
    studio.appear();
    studio.sync();
    studio.signedOut();
    tokens.clear();
    EXPECT_FALSE(studio.job());
    EXPECT_FALSE(studio.finished());
    EXPECT_FALSE(studio.catalog());
    EXPECT_EQ(timers.pending(), 0u);
    ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/jobs/j2") == 1 && sent("GET", "/v1/cats/jobs") == 2; }));
    settle();
    EXPECT_FALSE(studio.job()) << "the old account's answers are dropped";
    EXPECT_FALSE(studio.catalog());
    EXPECT_FALSE(studio.finished());

    // The next account's sync starts at once, though the old one never ended.
    tokens.saveToken(QStringLiteral("tok-other"));
    serveJobList({});
    studio.sync();
    ASSERT_TRUE(spinUntil([&] { return sent("GET", "/v1/cats/jobs") == 3 && studio.catalog().has_value(); }));
    settle();
    EXPECT_FALSE(studio.job());
    EXPECT_FALSE(studio.finished());
}

TEST_F(CatStudioTest, AnInstallThatFailsShowsWhyAndInstallsNothing)
{
    // The service answers with another cat than the one asked for.
    offerCat("miso", walkingClips, "tofu");
    // The pack misses a file.
    offerCat("yuzu", walkingClips);
    service.script(QStringLiteral("GET"), QStringLiteral("/files/yuzu/Clips/loop-walk.mov"), {404, "", "text/plain"});
    const struct {
        const char* id;
        const char* error;
    } cases[] = {
        {"miso", "Unexpected reply from Nemi."},
        {"yuzu", "Couldn't download Clips/loop-walk.mov."},
        {"nobody", "Not found"},
    };
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/nobody"), {404, R"({"error":"Not found"})"});
    for (const auto& c : cases) {
        studio.clearError();
        studio.catReady(q(c.id));
        EXPECT_EQ(studio.downloading(), 0.0) << c.id;
        ASSERT_TRUE(spinUntil([&] { return studio.error().has_value(); })) << c.id;
        EXPECT_EQ(*studio.error(), q(c.error)) << c.id;
        EXPECT_EQ(studio.downloading(), std::nullopt) << c.id;
    }
    EXPECT_EQ(QDir(user()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);
    EXPECT_EQ(sent("GET", "/files/miso/cat.json"), 0u);
}

// A JPEG of the given size whose orientation tag says to turn it a quarter
// clockwise (6), as a phone held upright writes it.
QByteArray turnedJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A dark top-left corner shows which way the picture came out.
    for (int y = 0; y < height / 4; ++y) {
        for (int x = 0; x < width / 4; ++x) {
            image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    // An APP1 "Exif" segment right after the start marker: a big-endian TIFF
    // header and one directory entry, orientation (0x0112), SHORT, 6.
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" "0001" "011200030000000100060000" "00000000");
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    const int length = static_cast<int>(payload.size()) + 2;
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xff)).append(payload);
    return plain.left(2) + segment + plain.mid(2);
}

TEST(CatStudioPhoto, TurnsAPictureUprightAndSizesItForTheService)
{
    const auto made = CatStudio::photo(turnedJpeg(3000, 2000));
    ASSERT_TRUE(made.has_value());
    QBuffer buffer;
    buffer.setData(*made);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(683, 1024));
    // Turned clockwise, the dark corner is now top-right.
    EXPECT_LT(qGray(image.pixel(image.width() - 20, 20)), 64);
    EXPECT_GT(qGray(image.pixel(20, 20)), 192);

    const auto small = CatStudio::photo(turnedJpeg(300, 200));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(QImage::fromData(*small).size(), QSize(200, 300)) << "never enlarged";

    for (const QByteArray& bytes : {QByteArray(), QByteArray("not a picture at all"), turnedJpeg(40, 30).left(40)}) {
        EXPECT_FALSE(CatStudio::photo(bytes).has_value()) << bytes.size();
    }
}

} // namespace
} // namespace nemi
