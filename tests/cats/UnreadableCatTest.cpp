// A made cat whose clips are not movies, or are cut short, as a service or a
// network may hand them over: its download is refused and leaves nothing,
// it is never put on the desktop, and the person is told why; cats whose
// clips read go on as before. Over the real downloader, clip check and
// studio, against the stand-in service.

#include "cats/CatStore.h"
#include "cats/CatStudio.h"
#include "cats/ClipCheck.h"
#include "cats/ClipPackLoader.h"
#include "cats/NetworkCatDownloader.h"
#include "core/cats/CatCopy.h"

#include "support/TestText.h"
#include "support/cats/BuiltMovieCodec.h"
#include "support/cats/FakeClipDurationReader.h"
#include "support/cats/FolderFiles.h"
#include "support/cats/ReadersDownCodec.h"
#include "support/platform/LogCapture.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace nemi {
namespace {

using nemi::test::q;

QByteArray movieBytes()
{
    QFile file(QStringLiteral(NEMI_TEST_DATA_DIR "/cats/half-second.mp4"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the service hands over in place of each clip.
enum class Clips { movies, text, cutShort };

QByteArray clipBytes(Clips clips)
{
    switch (clips) {
    case Clips::movies:
        return movieBytes();
    case Clips::text:
        return "<html><body>Too many requests</body></html>";
    case Clips::cutShort:
        break;
    }
    const QByteArray whole = movieBytes();
    return whole.left(whole.size() / 2);
}

// A cat that walks and taps: its four clips.
const std::vector<QString> walkAndTapClips{QStringLiteral("Clips/idle-sit.mov"), QStringLiteral("Clips/loop-walk.mov"),
    QStringLiteral("Clips/act-stand-hit-mid.mov"), QStringLiteral("Clips/act-stand-hit-low.mov")};

class UnreadableCatTest : public ::testing::Test {
protected:
    UnreadableCatTest()
    {
        tokens.saveToken(QStringLiteral("tok"));
        QDir().mkpath(bundle());
        // The built-in cat, whose clips are never read again.
        test::writeFileMakingFolders(QDir(bundle()).filePath(QStringLiteral("vantel-cat/Clips/idle-sit.mov")), "not read");
        store.reload();
    }

    QString bundle() const { return dir.filePath(QStringLiteral("bundle")); }
    QString user() const { return dir.filePath(QStringLiteral("user")); }
    QString folder(const QString& id) const { return QDir(user()).filePath(id); }

    // The cat's record on the service and its pack, each clip as `clips` says.
    RemoteCat offerCat(const QString& id, Clips clips)
    {
        RemoteCat cat{
            .id = id, .name = id.toUpper(), .description = {}, .base = {}, .jobId = {}, .createdAt = {}, .files = {}};
        const auto add = [&](const QString& path, const QByteArray& bytes) {
            const QString served = QStringLiteral("/files/") + id + QLatin1Char('/') + path;
            service.script(QStringLiteral("GET"), served, {200, bytes, "application/octet-stream"});
            cat.files.push_back({path, service.baseURL().resolved(QUrl(served))});
        };
        add(QStringLiteral("cat.json"),
            QByteArray(R"({"id":")") + id.toUtf8() + R"(","name":")" + cat.name.toUtf8()
                + R"(","source":"generated"})");
        for (const QString& clip : walkAndTapClips) {
            add(clip, clipBytes(clips));
        }
        QJsonArray files;
        for (const RemoteCat::File& file : cat.files) {
            files.append(
                QJsonObject{{QStringLiteral("path"), file.path}, {QStringLiteral("url"), file.url.toString()}});
        }
        const QJsonObject record{{QStringLiteral("id"), id}, {QStringLiteral("name"), cat.name},
            {QStringLiteral("createdAt"), QStringLiteral("2026-01-02T03:04:05Z")}, {QStringLiteral("files"), files}};
        service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/") + id,
            {200, QJsonDocument(record).toJson(QJsonDocument::Compact)});
        return cat;
    }

    // A made cat already in its folder, complete, its clips as `clips` says.
    void storeCat(const QString& id, Clips clips)
    {
        QStringList listed{QStringLiteral("cat.json")};
        test::writeFileMakingFolders(QDir(folder(id)).filePath(QStringLiteral("cat.json")),
            QByteArray(R"({"id":")") + id.toUtf8() + R"(","name":")" + id.toUpper().toUtf8()
                + R"(","source":"generated"})");
        for (const QString& clip : walkAndTapClips) {
            test::writeFileMakingFolders(QDir(folder(id)).filePath(clip), clipBytes(clips));
            listed.append(clip);
        }
        test::writeFileMakingFolders(QDir(folder(id)).filePath(QStringLiteral(".files")), listed.join(u'\n').toUtf8());
        store.reload();
    }

    void serveJob(const char* id, const char* stage, const QString& catID = {})
    {
        QByteArray body = QByteArray(R"({"id":")") + id
            + R"(","name":"Miso","description":"d","model":"m","mode":"text",)" + R"("stage":")" + stage
            + R"(","progress":{"stills":0,"stillsTotal":4,"clips":0,"clipsTotal":4},)" + R"("stills":[],"clips":[])";
        if (!catID.isEmpty()) {
            body += R"(,"catId":")" + catID.toUtf8() + '"';
        }
        service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs/") + q(id), {200, body + '}'});
    }

    // The studio follows the job while it is worked on, then hears it is
    // ready with its cat.
    void followToTheEnd(const char* job, const QString& catID)
    {
        serveJob(job, "clips");
        studio.jobChanged(q(job));
        ASSERT_TRUE(spinUntil([&] { return studio.job() && studio.job()->stage == u"clips"; }));
        serveJob(job, "ready", catID);
        studio.jobChanged(q(job));
    }

    // A clip of a stored cat written again, as its maker might: a check
    // passed before says nothing of it.
    void rewriteClip(const QString& id, Clips clips)
    {
        // Past the file system's clock step, as any later change is.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        test::writeFileMakingFolders(QDir(folder(id)).filePath(walkAndTapClips.front()), clipBytes(clips));
    }

    QStringList staging() const
    {
        return QDir(user()).entryList({QStringLiteral("*.partial")}, QDir::AllEntries | QDir::Hidden);
    }

    QCoreApplication& app = testApplication();
    QTemporaryDir dir;
    StandInService service;
    MemoryTokenStore tokens;
    QNetworkAccessManager network;
    NemiAPI api{service.baseURL(), NemiAPI::clientTag(), &tokens, &network};
    MemorySettingsStore settings;
    // Set while no movie reader answers, as after one hung and was given up.
    std::atomic<bool> readersDown{false};
    ClipCheck check{[this]() -> Result<MovieCodecHandle> {
        if (readersDown) {
            return std::make_shared<const test::ReadersDownCodec>();
        }
        return test::builtMovieCodecs()();
    }, std::chrono::minutes(1), [] { return 132.0; }};
    NetworkCatDownloader downloader{network, DownloadLimits{}, &check};
    CatStore store{QUrl::fromLocalFile(bundle()), QUrl::fromLocalFile(user()), settings, downloader};
    FakeClipDurationReader durations;
    ClipPackLoader loader{durations};
    ManualTimers timers;
    CatStudio studio{api, store, loader, timers};
};

// The pack's files all arrive, but its clips are text or cut short: the
// download fails with the sentence for the person, the staged files go, and
// the cat's earlier folder stays as it was. Clips that read are taken.
TEST_F(UnreadableCatTest, ADownloadWhoseClipsDoNotReadIsRefusedAndKeepsNothing)
{
    for (const Clips clips : {Clips::text, Clips::cutShort, Clips::movies}) {
        const QString id = QStringLiteral("miso-%1").arg(static_cast<int>(clips));
        const RemoteCat cat = offerCat(id, clips);
        // An earlier download that never finished: no list of its files.
        test::writeFileMakingFolders(QDir(folder(id)).filePath(QStringLiteral("cat.json")), "earlier");
        const auto before = test::filesUnder(folder(id));
        const test::LogCapture logs;
        std::optional<Result<QUrl>> answer;
        downloader.download(cat, QUrl::fromLocalFile(user()), {}, [&](Result<QUrl> done) { answer = std::move(done); });
        ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }, 20000)) << id.toStdString();
        EXPECT_TRUE(staging().isEmpty()) << id.toStdString();
        if (clips == Clips::movies) {
            EXPECT_TRUE(*answer) << answer->error().message.toStdString();
            EXPECT_TRUE(downloader.isDownloaded(id, QUrl::fromLocalFile(user())));
            continue;
        }
        ASSERT_FALSE(*answer) << id.toStdString();
        EXPECT_EQ(answer->error().message, CatCopy::notAdded(cat.name));
        EXPECT_EQ(test::filesUnder(folder(id)), before) << id.toStdString();
        // Whoever made the pack learns which clip and why: the first the
        // cat needs, its resting loop, read before its acts.
        const std::vector<QString> said = logs.lines("nemi.cats");
        ASSERT_EQ(said.size(), 1u) << id.toStdString();
        EXPECT_TRUE(said[0].contains(id) && said[0].contains(QStringLiteral("Clips/idle-sit.mov: The clip")))
            << said[0].toStdString();
    }
}

// Adopting a made cat reads its clips again first: one whose movies broke
// since it was installed stays off the desktop, with the sentence; a built-in
// cat goes on at once; and a cat chosen while the clips were read stays.
TEST_F(UnreadableCatTest, AMadeCatGoesOnTheDesktopOnlyWhenItsClipsStillRead)
{
    storeCat(QStringLiteral("tofu"), Clips::movies);
    storeCat(QStringLiteral("yuzu"), Clips::cutShort);
    ASSERT_TRUE(store.cat(QStringLiteral("yuzu")));
    const QObject asker;
    std::vector<QString> heard;
    const auto adopt = [&](const char* id) {
        store.adopt(
            q(id), &asker, [&heard, id] { heard.push_back(q("adopted ") + q(id)); },
            [&heard](const QString& sentence) { heard.push_back(sentence); });
    };

    adopt("yuzu");
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<QString>{CatCopy::notAdopted(QStringLiteral("YUZU"))});
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);
    EXPECT_TRUE(store.cat(QStringLiteral("yuzu"))) << "still listed; only the desktop is refused";

    heard.clear();
    adopt("tofu");
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("adopted tofu")});
    EXPECT_EQ(store.activeID(), QStringLiteral("tofu"));

    heard.clear();
    adopt("vantel-cat");
    EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("adopted vantel-cat")}) << "at once";
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);

    // The view that asked goes while the clips are read: the cat goes on
    // the desktop all the same, and nothing is told to what has gone.
    rewriteClip(QStringLiteral("tofu"), Clips::movies);
    heard.clear();
    auto view = std::make_unique<QObject>();
    store.adopt(QStringLiteral("tofu"), view.get(), [&heard] { heard.push_back(q("told")); },
        [&heard](const QString&) { heard.push_back(q("told")); });
    view.reset();
    ASSERT_TRUE(spinUntil([&] { return store.activeID() == u"tofu"; }));
    EXPECT_TRUE(heard.empty());
    store.setActiveID(CatStore::kDefaultCatID);

    // The person picks another cat and the built-in one again while Tofu's
    // clips are read; the checks answer in turn, so Yuzu's comes after.
    rewriteClip(QStringLiteral("tofu"), Clips::movies);
    heard.clear();
    adopt("tofu");
    store.setActiveID(QStringLiteral("yuzu"));
    store.setActiveID(CatStore::kDefaultCatID);
    adopt("yuzu");
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<QString>{CatCopy::notAdopted(QStringLiteral("YUZU"))});
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);
}

// A cat whose very files passed their check (as it was installed, or at an
// adoption before) goes on the desktop at once, no movie read; files
// written since are read again, the cat adopting meanwhile, and a second
// ask changes nothing; a clip broken since keeps it off.
TEST_F(UnreadableCatTest, ACatWhoseFilesPassedTheirCheckGoesOnTheDesktopAtOnceUntilTheyChange)
{
    const RemoteCat cat = offerCat(QStringLiteral("miso"), Clips::movies);
    std::optional<Result<std::optional<CatProfile>>> installed;
    store.install(cat, {}, [&](Result<std::optional<CatProfile>> done) { installed = std::move(done); });
    ASSERT_TRUE(spinUntil([&] { return installed.has_value(); }, 20000));
    ASSERT_TRUE(*installed && **installed);
    const QObject asker;
    std::vector<QString> heard;
    int adoptingNews = 0;
    QObject::connect(&store, &CatStore::adoptingChanged, &asker, [&adoptingNews] { ++adoptingNews; });
    const auto adopt = [&] {
        store.adopt(
            QStringLiteral("miso"), &asker, [&heard] { heard.push_back(q("adopted")); },
            [&heard](const QString& sentence) { heard.push_back(sentence); });
    };

    adopt();
    EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("adopted")}) << "before adopt returned";
    EXPECT_EQ(store.activeID(), QStringLiteral("miso"));
    EXPECT_EQ(adoptingNews, 0);
    store.setActiveID(CatStore::kDefaultCatID);

    rewriteClip(QStringLiteral("miso"), Clips::movies);
    heard.clear();
    adopt();
    EXPECT_TRUE(heard.empty()) << "its clips are read again";
    EXPECT_TRUE(store.isAdopting(QStringLiteral("miso")));
    adopt();
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }, 20000));
    EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("adopted")}) << "once";
    EXPECT_FALSE(store.isAdopting(QStringLiteral("miso")));
    EXPECT_EQ(adoptingNews, 2);
    store.setActiveID(CatStore::kDefaultCatID);
    heard.clear();
    adopt();
    EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("adopted")}) << "the files read last passed";
    store.setActiveID(CatStore::kDefaultCatID);

    rewriteClip(QStringLiteral("miso"), Clips::cutShort);
    heard.clear();
    adopt();
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }, 20000));
    EXPECT_EQ(heard, std::vector<QString>{CatCopy::notAdopted(QStringLiteral("MISO"))});
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);
}

// While no movie reader answers, nothing is known of a cat's clips: a good
// cat is turned away for now, with a sentence that says so and keeps
// nothing, not as a cat whose clips won't play; once a reader answers, the
// same cat is taken.
TEST_F(UnreadableCatTest, WhileNoMovieReaderAnswersAGoodCatIsTurnedAwayForNowAndTakenOnceOneDoes)
{
    const RemoteCat cat = offerCat(QStringLiteral("miso"), Clips::movies);
    storeCat(QStringLiteral("tofu"), Clips::movies);
    const QObject asker;
    std::vector<QString> heard;
    const auto adoptTofu = [&] {
        store.adopt(
            QStringLiteral("tofu"), &asker, [&heard] { heard.push_back(q("adopted")); },
            [&heard](const QString& sentence) { heard.push_back(sentence); });
    };
    std::optional<Result<QUrl>> answer;
    const auto download = [&] {
        answer.reset();
        downloader.download(cat, QUrl::fromLocalFile(user()), {}, [&](Result<QUrl> done) { answer = std::move(done); });
        return spinUntil([&] { return answer.has_value(); }, 20000);
    };

    readersDown = true;
    ASSERT_TRUE(download());
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().message, CatCopy::notAddedNow(cat.name));
    EXPECT_FALSE(QDir(folder(QStringLiteral("miso"))).exists());
    EXPECT_TRUE(staging().isEmpty());
    adoptTofu();
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<QString>{CatCopy::notAdoptedNow(QStringLiteral("TOFU"))});
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);

    readersDown = false;
    ASSERT_TRUE(download());
    EXPECT_TRUE(*answer) << answer->error().message.toStdString();
    heard.clear();
    adoptTofu();
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("adopted")});
    EXPECT_EQ(store.activeID(), QStringLiteral("tofu"));
}

// A job the person followed: its cat's clips are text, so the cat is not
// installed, the Create tab's sentence says so, and the built-in cat stays.
// A cat whose folder was already complete installs without a download, and
// its broken clips keep it off the desktop all the same.
TEST_F(UnreadableCatTest, AFollowedJobsCatWhoseClipsDoNotReadIsTurnedAwayWithASentence)
{
    offerCat(QStringLiteral("miso"), Clips::text);
    followToTheEnd("j1", QStringLiteral("miso"));
    ASSERT_TRUE(spinUntil([&] { return studio.error().has_value(); }, 20000));
    EXPECT_EQ(*studio.error(), CatCopy::notAdded(QStringLiteral("MISO")));
    EXPECT_FALSE(studio.finished());
    EXPECT_EQ(studio.downloading(), std::nullopt);
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);
    EXPECT_FALSE(store.cat(QStringLiteral("miso")));
    EXPECT_FALSE(QDir(folder(QStringLiteral("miso"))).exists());
    EXPECT_TRUE(staging().isEmpty());

    studio.reset();
    studio.clearError();
    offerCat(QStringLiteral("tofu"), Clips::movies);
    storeCat(QStringLiteral("tofu"), Clips::text);
    followToTheEnd("j2", QStringLiteral("tofu"));
    ASSERT_TRUE(spinUntil([&] { return studio.error().has_value(); }, 20000));
    EXPECT_EQ(*studio.error(), CatCopy::notAdopted(QStringLiteral("TOFU")));
    EXPECT_EQ(studio.finished()->id, QStringLiteral("tofu")) << "installed as it was";
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);
}

} // namespace
} // namespace nemi
