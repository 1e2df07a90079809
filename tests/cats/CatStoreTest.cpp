#include "cats/CatStore.h"

#include "support/TestText.h"
#include "support/cats/FakeCatDownloader.h"
#include "support/platform/MemorySettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using nemi::test::q;

QByteArray catJson(const char* id, const char* extra = "")
{
    return QByteArray(R"({"id": ")") + id + R"(", "name": ")" + id + R"(")" + extra + "}";
}

class CatStoreTest : public ::testing::Test {
protected:
    QString bundle() const { return m_dir.filePath(QStringLiteral("bundle")); }
    QString user() const { return m_dir.filePath(QStringLiteral("user")); }

    // A cat folder under root, with a "cat.json" when json is not empty and
    // a "Clips" folder when clips is true.
    QString addCat(const QString& root, const char* folderName, const QByteArray& json, bool clips = true)
    {
        const QDir folder(QDir(root).filePath(q(folderName)));
        folder.mkpath(QStringLiteral("."));
        if (clips) {
            folder.mkpath(QStringLiteral("Clips"));
        }
        if (!json.isEmpty()) {
            QFile file(folder.filePath(QStringLiteral("cat.json")));
            file.open(QIODevice::WriteOnly);
            file.write(json);
        }
        return folder.path();
    }

    CatStore& open()
    {
        m_store = std::make_unique<CatStore>(QUrl::fromLocalFile(bundle()), QUrl::fromLocalFile(user()), settings,
            downloader, removeFolder);
        return *m_store;
    }

    std::vector<QString> ids() const
    {
        std::vector<QString> out;
        for (const CatProfile& cat : m_store->cats()) {
            out.push_back(cat.id);
        }
        return out;
    }

    std::vector<QString> layerFolders(const char* id, int depth = 0) const
    {
        std::vector<QString> out;
        for (const QUrl& layer : m_store->clipLayers(q(id), depth)) {
            out.push_back(QDir(layer.toLocalFile()).dirName() == QStringLiteral("Clips")
                    ? QFileInfo(QFileInfo(layer.toLocalFile()).path()).fileName()
                    : QStringLiteral("?"));
        }
        return out;
    }

    QTemporaryDir m_dir;
    MemorySettingsStore settings;
    FakeCatDownloader downloader;
    // How the next store opened removes folders; none: for real.
    CatStore::RemoveFolder removeFolder;
    std::unique_ptr<CatStore> m_store;
};

TEST_F(CatStoreTest, FreshStartListsTheBuiltInCatFromItsFolder)
{
    addCat(bundle(), "vantel-cat", {});
    addCat(bundle(), "tabby-cat", {});
    addCat(bundle(), "no-clips", {}, false);
    addCat(user(), "made-without-json", {});
    CatStore& store = open();

    EXPECT_EQ(store.activeID(), q("vantel-cat"));
    EXPECT_EQ(settings.writes, 0);
    ASSERT_EQ(ids(), (std::vector<QString>{q("tabby-cat"), q("vantel-cat")}));
    EXPECT_EQ(store.cat(q("vantel-cat")),
        (CatProfile{q("vantel-cat"), q("Nemi"), CatProfile::distantPast(), CatProfile::Source::preset, {}, {}, {}}));
    EXPECT_EQ(store.cat(q("tabby-cat"))->name, q("Tabby Cat"));
    EXPECT_TRUE(QDir(user()).exists());
}

TEST_F(CatStoreTest, ActiveCatIsRememberedAndFallsBackWhenGone)
{
    addCat(bundle(), "vantel-cat", {});
    addCat(user(), "miso", catJson("miso"));
    settings.setValue(q("activeCatID"), q("miso"));
    EXPECT_EQ(open().activeID(), q("miso"));

    settings.setValue(q("activeCatID"), q("removed-by-hand"));
    CatStore& store = open();
    EXPECT_EQ(store.activeID(), q("vantel-cat"));
    EXPECT_EQ(settings.value(q("activeCatID")).toString(), q("vantel-cat"));

    QSignalSpy changes(&store, &CatStore::activeIDChanged);
    const int writes = settings.writes;
    store.setActiveID(q("vantel-cat"));
    EXPECT_EQ(settings.writes, writes);
    store.setActiveID(q("miso"));
    EXPECT_EQ(settings.value(q("activeCatID")).toString(), q("miso"));
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(CatStoreTest, SourceSaysWhereTheCatWasFound)
{
    addCat(bundle(), "a", catJson("shipped", R"(, "source": "generated")"));
    addCat(user(), "made", catJson("made", R"(, "source": "preset")"));
    CatStore& store = open();
    EXPECT_EQ(store.cat(q("shipped"))->source, CatProfile::Source::preset);
    EXPECT_EQ(store.cat(q("made"))->source, CatProfile::Source::generated);
    store.deleteCat(q("made"));
    EXPECT_FALSE(store.cat(q("made")).has_value());
    EXPECT_FALSE(QDir(QDir(user()).filePath(q("made"))).exists());
}

std::vector<QString> logged;

void keepLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged.push_back(message);
}

TEST_F(CatStoreTest, ABadDateMakesTheFileUnreadableAndTheLogSaysWhere)
{
    const char* badDate = R"(, "createdAt": "last tuesday")";
    const QString house = addCat(bundle(), "house-cat", catJson("house", badDate));
    const QString stray = addCat(user(), "stray", catJson("stray", badDate));
    addCat(user(), "broken", "{\"id\": ");
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    CatStore& store = open();
    qInstallMessageHandler(previous);
    EXPECT_EQ(ids(), (std::vector<QString>{q("house-cat")}));
    EXPECT_EQ(store.cat(q("house-cat"))->name, q("House Cat"));
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], house + q("/cat.json: createdAt: bad date last tuesday"));
    EXPECT_TRUE(logged[1].startsWith(user() + q("/broken/cat.json: not JSON: "))) << logged[1].toStdString();
    EXPECT_EQ(logged[2], stray + q("/cat.json: createdAt: bad date last tuesday"));
}

TEST_F(CatStoreTest, PresetsFirstThenOldestFirstAndTheFirstOfAnIdWins)
{
    const char* early = R"(, "createdAt": "2024-01-01T00:00:00Z")";
    const char* late = R"(, "createdAt": "2025-01-01T00:00:00Z")";
    addCat(bundle(), "1", catJson("p-late", late));
    addCat(bundle(), "2", catJson("p-early", early));
    addCat(bundle(), "3", catJson("p-early-too", early));
    addCat(user(), "g-early", catJson("g-early", early));
    addCat(user(), "p-late", catJson("p-late", early)); // shadowed by the built-in cat
    addCat(user(), "g-none", catJson("g-none"));
    CatStore& store = open();
    EXPECT_EQ(ids(), (std::vector<QString>{q("p-early"), q("p-early-too"), q("p-late"), q("g-none"), q("g-early")}));
    EXPECT_EQ(store.clipLayers(q("p-late")), (std::vector<QUrl>{QUrl::fromLocalFile(bundle() + q("/1/Clips"))}));
}

TEST_F(CatStoreTest, ClipLayersFollowTheBaseChainUpToThreeBases)
{
    addCat(user(), "A", catJson("A", R"(, "base": "B")"));
    addCat(user(), "B", catJson("B", R"(, "base": "C")"));
    addCat(user(), "C", catJson("C"));
    addCat(user(), "V", catJson("V", R"(, "base": "W")"));
    addCat(user(), "W", catJson("W", R"(, "base": "X")"));
    addCat(user(), "X", catJson("X", R"(, "base": "Y")"));
    addCat(user(), "Y", catJson("Y", R"(, "base": "Z")"));
    addCat(user(), "Z", catJson("Z"));
    addCat(user(), "self", catJson("self", R"(, "base": "self")"));
    addCat(user(), "orphan", catJson("orphan", R"(, "base": "gone")"));
    open();
    EXPECT_EQ(layerFolders("A"), (std::vector<QString>{q("C"), q("B"), q("A")}));
    EXPECT_EQ(layerFolders("V"), (std::vector<QString>{q("Y"), q("X"), q("W"), q("V")}));
    EXPECT_EQ(layerFolders("self"), (std::vector<QString>(4, q("self"))));
    EXPECT_EQ(layerFolders("orphan"), (std::vector<QString>{q("orphan")}));
    EXPECT_TRUE(layerFolders("gone").empty());
    // A chain entered some bases down has that many fewer left.
    EXPECT_EQ(layerFolders("V", 2), (std::vector<QString>{q("W"), q("V")}));
    EXPECT_TRUE(layerFolders("V", 4).empty());

    QDir(QDir(user()).filePath(q("B"))).removeRecursively();
    m_store->reload();
    EXPECT_EQ(layerFolders("A"), (std::vector<QString>{q("A")}));
}

TEST_F(CatStoreTest, DeletingTheActiveMadeCatMovesToItsBase)
{
    addCat(bundle(), "vantel-cat", {});
    addCat(user(), "A", catJson("A", R"(, "base": "B")"));
    settings.setValue(q("activeCatID"), q("A"));
    CatStore& store = open();
    store.deleteCat(q("A"));
    EXPECT_EQ(store.activeID(), q("B"));
    EXPECT_EQ(settings.value(q("activeCatID")).toString(), q("B"));
    EXPECT_EQ(ids(), (std::vector<QString>{q("vantel-cat")}));
}

TEST_F(CatStoreTest, DeleteSaysWhetherTheFolderWentAndAFailureKeepsTheCatActiveAndListed)
{
    addCat(bundle(), "vantel-cat", {});
    addCat(user(), "A", catJson("A"));
    addCat(user(), "B", catJson("B"));
    settings.setValue(q("activeCatID"), q("A"));
    removeFolder = [](const QString&) { return false; };
    CatStore& store = open();
    EXPECT_FALSE(store.deleteCat(q("A")));
    EXPECT_EQ(store.activeID(), q("A"));
    EXPECT_TRUE(store.cat(q("A")).has_value());
    removeFolder = {};
    CatStore& real = open();
    EXPECT_TRUE(real.deleteCat(q("B")));
    EXPECT_TRUE(real.deleteCat(q("nobody"))) << "nothing of it is left here";
    EXPECT_FALSE(real.cat(q("B")).has_value());
}

TEST_F(CatStoreTest, DeleteLeavesBuiltInUnknownAndUnsafeIdsAlone)
{
    addCat(bundle(), "vantel-cat", {});
    addCat(user(), "..", {});
    addCat(user(), "dots", catJson(".."));
    CatStore& store = open();
    QSignalSpy reloads(&store, &CatStore::catsChanged);
    // Whether the cat is gone: a built-in one stays, of the rest nothing is here.
    const struct {
        const char* id;
        bool gone;
    } cases[] = {{"vantel-cat", false}, {"nobody", true}, {"..", true}, {"", true}, {"../user", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(store.deleteCat(q(c.id)), c.gone) << c.id;
    }
    EXPECT_EQ(reloads.size(), 0);
    EXPECT_TRUE(QDir(bundle() + q("/vantel-cat")).exists());
    EXPECT_TRUE(QDir(user() + q("/dots")).exists());
}

TEST_F(CatStoreTest, DeletingALinkedCatRemovesOnlyTheLink)
{
    const QString elsewhere = addCat(m_dir.path(), "elsewhere", catJson("linked"));
    QDir().mkpath(user());
    ASSERT_TRUE(QFile::link(elsewhere, QDir(user()).filePath(q("linked"))));
    CatStore& store = open();
    ASSERT_TRUE(store.cat(q("linked")).has_value());
    store.deleteCat(q("linked"));
    EXPECT_FALSE(store.cat(q("linked")).has_value());
    EXPECT_FALSE(QFileInfo(QDir(user()).filePath(q("linked"))).isSymLink());
    EXPECT_TRUE(QFile::exists(elsewhere + q("/cat.json")));
}

TEST_F(CatStoreTest, StagingFoldersAreNeverCatsAndStaleOnesGoAtStart)
{
    addCat(user(), ".miso.1234.partial", catJson("miso"));
    addCat(user(), ".hidden", catJson("hidden"));
    CatStore& store = open();
    EXPECT_TRUE(store.cats().empty());
    EXPECT_FALSE(QDir(user() + q("/.miso.1234.partial")).exists());
    EXPECT_TRUE(QDir(user() + q("/.hidden")).exists());
}

RemoteCat remote(const char* id)
{
    return RemoteCat{q(id), q("Miso"), {}, {}, {}, QDateTime::currentDateTimeUtc(), {}};
}

TEST_F(CatStoreTest, InstallDownloadsReloadsAndAnnouncesANewCat)
{
    CatStore& store = open();
    QSignalSpy installed(&store, &CatStore::installed);
    std::vector<double> progress;
    std::optional<Result<std::optional<CatProfile>>> answer;
    store.install(remote("miso"), [&](double f) { progress.push_back(f); }, [&](auto result) { answer = result; });
    ASSERT_EQ(downloader.calls.size(), 1u);
    EXPECT_EQ(downloader.calls[0].root, QUrl::fromLocalFile(user()));
    EXPECT_FALSE(answer.has_value());

    downloader.finish(0, catJson("miso"));
    ASSERT_TRUE(answer.has_value() && answer->has_value());
    EXPECT_EQ((*answer)->value().id, q("miso"));
    EXPECT_EQ(progress, (std::vector<double>{1.0}));
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed.at(0).at(0).toString(), q("miso"));
    EXPECT_EQ(store.activeID(), q("vantel-cat"));
    EXPECT_TRUE(store.cat(q("miso")).has_value());

    // Already complete: reloaded and answered, but not announced again.
    store.install(remote("miso"), {}, [&](auto result) { answer = result; });
    downloader.finish(1, catJson("miso"));
    EXPECT_EQ((*answer)->value().id, q("miso"));
    EXPECT_EQ(installed.size(), 1);
}

TEST_F(CatStoreTest, InstallReportsFailuresAndRefusesUnsafeIds)
{
    CatStore& store = open();
    QSignalSpy reloads(&store, &CatStore::catsChanged);
    std::optional<Result<std::optional<CatProfile>>> answer;
    store.install(remote("miso"), {}, [&](auto result) { answer = result; });
    downloader.fail(0, q("Couldn't download cat.json."));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, failure(q("Couldn't download cat.json.")));
    EXPECT_EQ(reloads.size(), 0);

    for (const char* id : {"", ".", "..", "../escape", "a/b", ".miso.partial"}) {
        answer.reset();
        store.install(remote(id), {}, [&](auto result) { answer = result; });
        ASSERT_TRUE(answer.has_value()) << id;
        EXPECT_FALSE(answer->has_value()) << id;
    }
    EXPECT_EQ(downloader.calls.size(), 1u);

    // A download without a readable "cat.json" installs nothing to show.
    store.install(remote("empty"), {}, [&](auto result) { answer = result; });
    downloader.finish(1, {});
    ASSERT_TRUE(answer->has_value());
    EXPECT_FALSE(answer->value().has_value());
}

TEST_F(CatStoreTest, AMadeCatIsKnownByItsFolderWhateverItsFileSays)
{
    addCat(user(), "evil", R"({"id": "../evil", "name": "Evil"})");
    CatStore& store = open();
    ASSERT_EQ(ids(), (std::vector<QString>{q("evil")}));
    EXPECT_EQ(store.cat(q("evil"))->name, q("Evil"));
    EXPECT_TRUE(store.deleteCat(q("evil")));
    EXPECT_FALSE(QDir(user() + q("/evil")).exists());
    EXPECT_TRUE(store.cats().empty());

    // A pack whose file names another cat installs as the cat asked for.
    std::optional<Result<std::optional<CatProfile>>> answer;
    store.install(remote("miso"), {}, [&](auto result) { answer = result; });
    downloader.finish(0, catJson("tofu"));
    ASSERT_TRUE(answer.has_value() && answer->has_value());
    ASSERT_TRUE(answer->value().has_value());
    EXPECT_EQ(answer->value()->id, q("miso"));
    EXPECT_EQ(answer->value()->name, q("tofu"));
    EXPECT_EQ(ids(), (std::vector<QString>{q("miso")}));
}

} // namespace
} // namespace nemi
