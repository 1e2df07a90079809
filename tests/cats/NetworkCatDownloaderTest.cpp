#include "cats/NetworkCatDownloader.h"

#include "support/TestText.h"
#include "support/cats/FolderFiles.h"
#include "support/platform/LogCapture.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

using nemi::test::q;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class NetworkCatDownloaderTest : public ::testing::Test {
protected:
    // What one download reported.
    struct Answer {
        std::optional<Result<QUrl>> folder;
        std::vector<double> progress;
    };

    QString root() const { return m_dir.filePath(QStringLiteral("Cats")); }
    QUrl rootURL() const { return QUrl::fromLocalFile(root()); }
    QString folder(const char* id) const { return QDir(root()).filePath(q(id)); }

    // A file of the pack, served by `from` under /files/.
    static RemoteCat::File file(const StandInService& from, const char* path)
    {
        return {q(path), from.baseURL().resolved(QUrl(QStringLiteral("/files/") + q(path)))};
    }

    static void serve(StandInService& on, const char* path, QByteArray bytes, bool held = false)
    {
        on.script(QStringLiteral("GET"), QStringLiteral("/files/") + q(path),
            {200, std::move(bytes), "application/octet-stream", 0, held});
    }

    static RemoteCat cat(const char* id, std::vector<RemoteCat::File> files)
    {
        RemoteCat remote;
        remote.id = q(id);
        remote.name = q(id);
        remote.files = std::move(files);
        return remote;
    }

    std::shared_ptr<Answer> start(NetworkCatDownloader& by, const RemoteCat& remote, bool watchProgress = true)
    {
        auto answer = std::make_shared<Answer>();
        CatDownloader::Progress progress;
        if (watchProgress) {
            progress = [answer](double fraction) { answer->progress.push_back(fraction); };
        }
        by.download(remote, rootURL(), progress, [answer](Result<QUrl> folder) {
            EXPECT_FALSE(answer->folder.has_value()) << "told twice";
            answer->folder = std::move(folder);
        });
        return answer;
    }

    static bool ended(const std::shared_ptr<Answer>& answer)
    {
        return spinUntil([&] { return answer->folder.has_value(); });
    }

    static std::string failureOf(const std::shared_ptr<Answer>& answer)
    {
        if (!answer->folder) {
            return "not ended";
        }
        return *answer->folder ? "ok" : answer->folder->error().message.toStdString();
    }

    QStringList staging() const
    {
        return QDir(root()).entryList({QStringLiteral("*.partial")}, QDir::AllEntries | QDir::Hidden);
    }

    QCoreApplication& app = testApplication();
    QTemporaryDir m_dir;
    StandInService service;
    QNetworkAccessManager network;
    NetworkCatDownloader downloader{network};
};

TEST_F(NetworkCatDownloaderTest, SevenFilesStartSixFetchesAndTheSeventhOnlyAfterOneEnds)
{
    // Two servers, so that the network layer's own six connections per host
    // cannot be what holds the seventh back.
    StandInService other;
    std::vector<RemoteCat::File> files;
    for (const char* path : {"cat.json", "Clips/a.mov", "Clips/b.mov", "Clips/c.mov"}) {
        serve(service, path, QByteArray(path), true);
        files.push_back(file(service, path));
    }
    for (const char* path : {"Clips/d.mov", "Clips/e.mov", "Keyframes/sit.png"}) {
        serve(other, path, QByteArray(path), true);
        files.push_back(file(other, path));
    }
    const auto answer = start(downloader, cat("miso", files));
    const auto arrived = [&] { return service.requests().size() + other.requests().size(); };
    ASSERT_TRUE(spinUntil([&] { return arrived() == 6; }));
    spinFor(200);
    EXPECT_EQ(arrived(), 6u);
    EXPECT_EQ(other.requests().size(), 2u) << "the first six in list order";
    EXPECT_TRUE(answer->progress.empty());

    service.releaseOne();
    ASSERT_TRUE(spinUntil([&] { return arrived() == 7; }));
    EXPECT_EQ(other.requests().back().path, QStringLiteral("/files/Keyframes/sit.png"));
    EXPECT_EQ(answer->progress, std::vector<double>{1.0 / 7});
    service.releaseAll();
    other.releaseAll();

    ASSERT_TRUE(ended(answer));
    ASSERT_TRUE(answer->folder->has_value()) << failureOf(answer);
    EXPECT_EQ(answer->folder->value(), QUrl::fromLocalFile(folder("miso")));
    ASSERT_EQ(answer->progress.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(answer->progress[i], static_cast<double>(i + 1) / 7);
    }
    const auto stored = test::filesUnder(folder("miso"));
    EXPECT_EQ(stored.size(), 8u);
    EXPECT_EQ(stored.at(q("Clips/e.mov")), QByteArray("Clips/e.mov"));
    EXPECT_EQ(stored.at(q(".files")),
        QByteArray("cat.json\nClips/a.mov\nClips/b.mov\nClips/c.mov\nClips/d.mov\nClips/e.mov\nKeyframes/sit.png"));
    EXPECT_TRUE(staging().isEmpty());
    EXPECT_TRUE(downloader.isDownloaded(q("miso"), rootURL()));
}

TEST_F(NetworkCatDownloaderTest, PathsThatCouldLeaveTheFolderAreDroppedWithOneLogLineForThePack)
{
    const test::LogCapture log;
    serve(service, "doubled", "doubled");
    serve(service, "dotted", "dotted");
    serve(service, "cat.json", R"({"id":"miso","name":"Miso"})");
    const QUrl unsafe = service.baseURL().resolved(QUrl(QStringLiteral("/files/unsafe")));
    const RemoteCat remote = cat("miso",
        {file(service, "cat.json"), {q(""), unsafe}, {q("/x"), unsafe}, {q("a/../b"), unsafe}, {q(".."), unsafe},
            {q("Clips/\nidle.mov"), unsafe},
            {q("x//y"), service.baseURL().resolved(QUrl(QStringLiteral("/files/doubled")))},
            {q("./a"), service.baseURL().resolved(QUrl(QStringLiteral("/files/dotted")))}});
    const auto answer = start(downloader, remote);
    ASSERT_TRUE(ended(answer));
    ASSERT_TRUE(answer->folder->has_value()) << failureOf(answer);
    EXPECT_EQ(service.requests().size(), 3u);
    EXPECT_EQ(test::filesUnder(folder("miso")),
        (std::map<QString, QByteArray>{{q(".files"), "cat.json\nx//y\n./a"}, {q("a"), "dotted"},
            {q("cat.json"), R"({"id":"miso","name":"Miso"})"}, {q("x/y"), "doubled"}}));
    EXPECT_EQ(answer->progress, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
    EXPECT_TRUE(downloader.isDownloaded(q("miso"), rootURL()));
    // Each path on the one line, the line feed spelt out.
    EXPECT_EQ(log.lines("nemi.cats"),
        std::vector<QString>{q("The cat \"miso\" lists files whose paths are not safe in its folder; they were left "
                               "out: \"\", \"/x\", \"a/../b\", \"..\", \"Clips/%0Aidle.mov\"")});
}

TEST_F(NetworkCatDownloaderTest, TwoPathsForOneFileRefuseThePackBeforeAnythingIsFetched)
{
    test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral("cat.json")), R"({"id":"miso","name":"Old Miso"})");
    const auto before = test::filesUnder(folder("miso"));
    serve(service, "cat.json", R"({"id":"miso","name":"Miso"})");
    serve(service, "Clips/idle-sit.mov", "movie");
    serve(service, "notes.txt", "text");
    const QUrl notes = service.baseURL().resolved(QUrl(QStringLiteral("/files/notes.txt")));
    // A leading U+FEFF is lost when the folder is read back: the text would
    // stand in for the clip, or for the profile.
    for (const QString& twin : {QStringLiteral("\uFEFFClips/idle-sit.mov"), QStringLiteral("\uFEFFcat.json"),
             QStringLiteral("./Clips//idle-sit.mov")}) {
        const test::LogCapture log;
        RemoteCat remote = cat("miso", {file(service, "cat.json"), file(service, "Clips/idle-sit.mov")});
        remote.name = QStringLiteral("Miso");
        remote.files.push_back({twin, notes});
        const auto answer = start(downloader, remote);
        ASSERT_TRUE(ended(answer));
        EXPECT_EQ(failureOf(answer),
            "Two of Miso's files would be saved as one, so Miso wasn't added. The cat on your desktop stays.");
        EXPECT_EQ(test::filesUnder(folder("miso")), before);
        EXPECT_TRUE(staging().isEmpty());
        EXPECT_TRUE(service.requests().empty());
        const std::vector<QString> lines = log.lines("nemi.cats");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines.front().startsWith(q("The cat \"miso\" was not installed: its file \""))) << lines.front().toStdString();
    }
}

TEST_F(NetworkCatDownloaderTest, OnlyUnsafePathsGiveAnEmptyListInPlaceOfTheOldFolderWithoutARequest)
{
    test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral("Clips/old.mov")), "old");
    RemoteCat remote = cat("miso", {});
    for (const char* unsafe : {"", "/etc/passwd", "../other/cat.json"}) {
        remote.files.push_back({q(unsafe), service.baseURL().resolved(QUrl(QStringLiteral("/files/x")))});
    }
    for (const RemoteCat& pack : {remote, cat("miso", {})}) {
        const auto answer = start(downloader, pack);
        ASSERT_TRUE(ended(answer));
        ASSERT_TRUE(answer->folder->has_value()) << failureOf(answer);
        EXPECT_EQ(test::filesUnder(folder("miso")), (std::map<QString, QByteArray>{{q(".files"), QByteArray()}}));
        EXPECT_TRUE(answer->progress.empty());
        // Without its "cat.json" the folder is never complete.
        EXPECT_FALSE(downloader.isDownloaded(q("miso"), rootURL()));
    }
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(staging().isEmpty());
}

TEST_F(NetworkCatDownloaderTest, OneMissingFileFailsTheWholeCatAndLeavesTheOldFolderAsItWas)
{
    test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral("cat.json")), R"({"id":"miso","name":"Old Miso"})");
    test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral("Clips/a.mov")), "old a");
    test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral(".files")), "cat.json\nClips/a.mov\nClips/gone.mov");
    const auto before = test::filesUnder(folder("miso"));

    serve(service, "cat.json", "new");
    serve(service, "Clips/a.mov", "new a");
    serve(service, "Clips/c.mov", "new c", true);
    const auto answer = start(downloader,
        cat("miso", {file(service, "cat.json"), file(service, "Clips/a.mov"), file(service, "Clips/b.mov"),
                        file(service, "Clips/c.mov")}));
    ASSERT_TRUE(ended(answer));
    EXPECT_EQ(failureOf(answer), "Couldn't download Clips/b.mov.");
    EXPECT_EQ(test::filesUnder(folder("miso")), before);
    EXPECT_TRUE(staging().isEmpty());
    service.releaseAll();
    spinFor(100);
    EXPECT_EQ(test::filesUnder(folder("miso")), before) << "the held file came after the end";

    // The next attempt starts over.
    serve(service, "Clips/b.mov", "new b");
    serve(service, "Clips/c.mov", "new c");
    const auto again = start(downloader,
        cat("miso", {file(service, "cat.json"), file(service, "Clips/a.mov"), file(service, "Clips/b.mov"),
                        file(service, "Clips/c.mov")}));
    ASSERT_TRUE(ended(again));
    EXPECT_EQ(failureOf(again), "ok");
    EXPECT_EQ(test::filesUnder(folder("miso")).size(), 5u);
    EXPECT_EQ(readFile(QDir(folder("miso")).filePath(QStringLiteral("Clips/a.mov"))), QByteArray("new a"));
}

TEST_F(NetworkCatDownloaderTest, TwoInstallsOfOneCatShareOneDownloadAndItsResult)
{
    serve(service, "cat.json", "{}", true);
    serve(service, "Clips/a.mov", "a", true);
    const RemoteCat remote = cat("miso", {file(service, "cat.json"), file(service, "Clips/a.mov")});
    const auto first = start(downloader, remote);
    const auto second = start(downloader, remote);
    ASSERT_TRUE(service.waitForRequests(2));
    service.releaseAll();
    ASSERT_TRUE(ended(first));
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(failureOf(first), "ok");
    EXPECT_EQ(*first->folder, *second->folder);
    EXPECT_EQ(first->progress, (std::vector<double>{0.5, 1.0}));
    EXPECT_TRUE(second->progress.empty()) << "a joined caller is told only the end";
    spinFor(100);
    EXPECT_EQ(service.requests().size(), 2u);

    // A failure reaches both alike.
    serve(service, "Clips/a.mov", "a", true);
    const RemoteCat broken = cat("tofu", {file(service, "Clips/a.mov"), file(service, "missing")});
    const auto one = start(downloader, broken);
    const auto other = start(downloader, broken);
    ASSERT_TRUE(ended(one));
    ASSERT_TRUE(ended(other));
    EXPECT_EQ(failureOf(one), "Couldn't download missing.");
    EXPECT_EQ(failureOf(other), "Couldn't download missing.");
    service.releaseAll();
    spinFor(100);
    EXPECT_LE(service.requests().size(), 4u);
}

TEST_F(NetworkCatDownloaderTest, ACompleteFolderIsReturnedAtOnceAndLeftAlone)
{
    test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral("cat.json")), "{}");
    test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral("Clips/a.mov")), "a");
    test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral(".files")), "cat.json\nClips/a.mov");
    const auto before = test::filesUnder(folder("miso"));
    const auto answer
        = start(downloader, cat("miso", {file(service, "cat.json"), file(service, "Clips/a.mov"), file(service, "new")}));
    ASSERT_TRUE(answer->folder.has_value()) << "no wait";
    EXPECT_EQ(answer->folder->value(), QUrl::fromLocalFile(folder("miso")));
    EXPECT_TRUE(answer->progress.empty());
    spinFor(100);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(test::filesUnder(folder("miso")), before);
}

TEST_F(NetworkCatDownloaderTest, AnIdThatIsNotOneFolderNameIsRefusedBeforeTheDiskIsTouched)
{
    // The cats folder's own parent holds what a bad id could reach.
    test::writeFileMakingFolders(m_dir.filePath(QStringLiteral("beside")), "keep");
    test::writeFileMakingFolders(QDir(root()).filePath(QStringLiteral("miso/cat.json")), "{}");
    const auto everything = test::filesUnder(m_dir.path());
    serve(service, "cat.json", "{}");
    for (const char* id : {"", ".", "..", "a/b", ".x", "../Cats"}) {
        const auto answer = start(downloader, cat(id, {file(service, "cat.json")}));
        ASSERT_TRUE(answer->folder.has_value()) << id;
        EXPECT_EQ(failureOf(answer), "This cat can't be installed.") << id;
        EXPECT_FALSE(downloader.isDownloaded(q(id), rootURL())) << id;
    }
    spinFor(100);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(test::filesUnder(m_dir.path()), everything);
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{q("miso")});
}

TEST_F(NetworkCatDownloaderTest, AReplyThatNeverComesFailsAtTheTimeOutAndTheNextAttemptRuns)
{
    NetworkCatDownloader impatient(network, DownloadLimits{.transferTimeout = 300ms});
    serve(service, "cat.json", "{}", true);
    const RemoteCat remote = cat("miso", {file(service, "cat.json")});
    const auto answer = start(impatient, remote);
    ASSERT_TRUE(ended(answer));
    EXPECT_EQ(failureOf(answer), "Couldn't download cat.json.");
    EXPECT_TRUE(staging().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder("miso")));

    // The entry was freed: the next install asks again (held as well, so a
    // loaded machine cannot make it fail or pass by the clock).
    const auto again = start(impatient, remote);
    EXPECT_TRUE(service.waitForRequests(2));
    ASSERT_TRUE(ended(again));
    EXPECT_EQ(failureOf(again), "Couldn't download cat.json.");
    service.releaseAll();
}

TEST_F(NetworkCatDownloaderTest, OnlyHttpsOrHttpToThisMachineIsFetchedAndNothingIsWrittenForOtherURLs)
{
    serve(service, "cat.json", "{}");
    const QString secret = m_dir.filePath(QStringLiteral("secret.txt"));
    test::writeFileMakingFolders(secret, "private");
    service.script(QStringLiteral("GET"), QStringLiteral("/files/moved"),
        {302, QByteArray(), "text/plain", 0, false, {{"Location", "http://nemi.invalid/files/moved"}}});
    service.script(QStringLiteral("GET"), QStringLiteral("/files/to-a-file"),
        {302, QByteArray(), "text/plain", 0, false, {{"Location", QUrl::fromLocalFile(secret).toEncoded()}}});
    // The refused URLs are found before anything is asked or written; the
    // redirects only once they come.
    const struct {
        const char* name;
        QUrl url;
        bool refusedAtOnce;
    } cases[] = {
        {"plain http to another machine", QUrl(q("http://nemi.invalid/files/b.mov")), true},
        {"a local file", QUrl::fromLocalFile(secret), true},
        {"the program's own resources", QUrl(q("qrc:/Pets/vantel-cat/cat.json")), true},
        {"a redirect elsewhere in the clear", service.baseURL().resolved(QUrl(q("/files/moved"))), false},
        {"a redirect to a local file", service.baseURL().resolved(QUrl(q("/files/to-a-file"))), false},
    };
    for (const auto& c : cases) {
        const std::size_t before = service.requests().size();
        const auto answer = start(downloader, cat("miso", {file(service, "cat.json"), {q("Clips/b.mov"), c.url}}));
        ASSERT_TRUE(ended(answer)) << c.name;
        EXPECT_EQ(failureOf(answer), "Couldn't download Clips/b.mov.") << c.name;
        spinFor(50);
        if (c.refusedAtOnce) {
            EXPECT_EQ(service.requests().size(), before) << c.name;
            EXPECT_FALSE(QFileInfo::exists(root())) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(folder("miso"))) << c.name;
        EXPECT_TRUE(staging().isEmpty()) << c.name;
    }
    EXPECT_EQ(readFile(secret), QByteArray("private"));
}

TEST_F(NetworkCatDownloaderTest, AFileOrAPackPastItsCapFailsAndTheOldFolderStays)
{
    test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral("cat.json")), "old");
    const auto before = test::filesUnder(folder("miso"));
    serve(service, "big.mov", QByteArray(4000, 'b'));
    serve(service, "a.mov", QByteArray(800, 'a'));
    serve(service, "c.mov", QByteArray(800, 'c'));
    serve(service, "fits.mov", QByteArray(1000, 'f'));
    const struct {
        const char* name;
        DownloadLimits limits;
        std::vector<const char*> files;
        std::vector<std::string> failures;
    } cases[] = {
        {"one file too big", {.maxFileBytes = 1000}, {"fits.mov", "big.mov"}, {"Couldn't download big.mov."}},
        // Whichever of the two comes second crosses the cap.
        {"the pack in all", {.maxFileBytes = 1000, .maxPackBytes = 1500}, {"a.mov", "c.mov"},
            {"Couldn't download a.mov.", "Couldn't download c.mov."}},
    };
    for (const auto& c : cases) {
        NetworkCatDownloader capped(network, c.limits);
        std::vector<RemoteCat::File> files;
        for (const char* path : c.files) {
            files.push_back(file(service, path));
        }
        const auto answer = start(capped, cat("miso", files));
        ASSERT_TRUE(ended(answer)) << c.name;
        EXPECT_NE(std::find(c.failures.begin(), c.failures.end(), failureOf(answer)), c.failures.end())
            << c.name << ": " << failureOf(answer);
        EXPECT_EQ(test::filesUnder(folder("miso")), before) << c.name;
        EXPECT_TRUE(staging().isEmpty()) << c.name;
    }
}

// However a file fails to come (the service has none, it is larger than
// the cap, its body is cut short, nothing comes), the log has one line for
// the download naming the file and why, whatever the files fetched beside
// it do; the person's sentence stays the plain one.
TEST_F(NetworkCatDownloaderTest, AFileThatDoesNotComeIsNamedInOneLogLineWithWhy)
{
    serve(service, "cat.json", R"({"id":"miso","name":"Miso"})");
    serve(service, "big.mov", QByteArray(4000, 'b'));
    service.script(QStringLiteral("GET"), QStringLiteral("/files/cut.mov"),
        {.status = 200, .body = QByteArray(4000, 'c'), .contentType = "video/quicktime", .cutAfter = 1000});
    serve(service, "endless.mov", "never sent", true);
    const struct {
        const char* name;
        const char* file;
        const char* why; // how the line goes on after the file's name
    } cases[] = {
        {"a file the service does not have", "missing.mov", "the service answered 404."},
        {"a file past its cap", "big.mov", "it is larger than 3000 bytes."},
        {"a body cut short", "cut.mov", "it was cut short after 1000 bytes (RemoteHostClosedError)."},
        {"a reply that never comes", "endless.mov", "nothing came for 0.3 s."},
    };
    NetworkCatDownloader capped(network, DownloadLimits{.maxFileBytes = 3000, .transferTimeout = 300ms});
    for (const auto& c : cases) {
        const test::LogCapture log;
        const auto answer = start(capped, cat("miso", {file(service, "cat.json"), file(service, c.file)}));
        ASSERT_TRUE(ended(answer)) << c.name;
        EXPECT_EQ(failureOf(answer), "Couldn't download " + std::string(c.file) + ".") << c.name;
        EXPECT_EQ(log.lines("nemi.cats"),
            std::vector<QString>{q("The cat \"miso\" was not installed: \"") + q(c.file) + q("\" didn't download: ")
                + q(c.why)})
            << c.name;
    }
    service.releaseAll();
}

TEST_F(NetworkCatDownloaderTest, AFolderIsCompleteWithItsListedFilesAndItsProfile)
{
    const struct {
        const char* name;
        std::vector<const char*> files;
        std::optional<QByteArray> list;
        bool complete;
    } cases[] = {
        {"no list", {"cat.json"}, std::nullopt, false},
        {"a listed file missing", {"cat.json"}, QByteArray("cat.json\nClips/a.mov"), false},
        {"no cat.json", {"Clips/a.mov"}, QByteArray("Clips/a.mov"), false},
        {"empty lines", {"cat.json", "Clips/a.mov"}, QByteArray("\ncat.json\n\nClips/a.mov\n"), true},
        {"an empty list", {"cat.json"}, QByteArray(), true},
        {"a list that is not text", {"cat.json"}, QByteArray("cat.json\n\xff"), false},
    };
    for (const auto& c : cases) {
        QDir(folder("miso")).removeRecursively();
        for (const char* path : c.files) {
            test::writeFileMakingFolders(QDir(folder("miso")).filePath(q(path)), "x");
        }
        if (c.list) {
            test::writeFileMakingFolders(QDir(folder("miso")).filePath(QStringLiteral(".files")), *c.list);
        }
        EXPECT_EQ(downloader.isDownloaded(q("miso"), rootURL()), c.complete) << c.name;
    }
    EXPECT_FALSE(downloader.isDownloaded(q("other"), rootURL()));
}

} // namespace
} // namespace nemi
