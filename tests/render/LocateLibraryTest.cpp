#include "render/ClipCatRenderer.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "support/TestText.h"
#include "support/cats/FakeCatDownloader.h"
#include "support/cats/FakeClipDurationReader.h"
#include "support/platform/MemorySettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using nemi::test::q;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

std::vector<QString> libraryLog;

void keepLibraryLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    libraryLog.push_back(message);
}

class LocateLibraryTest : public ::testing::Test {
protected:
    QString path(const char* relative) const { return m_dir.filePath(q(relative)); }

    // Empty movie files in a folder; the names are all the index reads.
    void movies(const char* folder, const std::vector<const char*>& names) const
    {
        QDir().mkpath(path(folder));
        for (const char* name : names) {
            QFile file(QDir(path(folder)).filePath(q(name)));
            file.open(QIODevice::WriteOnly);
        }
    }

    CatStore& store()
    {
        m_store = std::make_unique<CatStore>(QUrl::fromLocalFile(path("bundle")), QUrl::fromLocalFile(path("user")),
                                             settings, downloader);
        return *m_store;
    }

    std::optional<QString> firstClip()
    {
        const auto library = ClipCatRenderer::locateLibrary(store(), loader);
        if (!library || library->clips().empty()) {
            return std::nullopt;
        }
        return library->clips().front().name;
    }

    QTemporaryDir m_dir;
    MemorySettingsStore settings;
    FakeCatDownloader downloader;
    FakeClipDurationReader durations;
    ClipPackLoader loader{durations};
    std::unique_ptr<CatStore> m_store;
};

TEST_F(LocateLibraryTest, TheEnvironmentsPackWinsWhenItOpens)
{
    movies("bundle/vantel-cat/Clips", {"idle-sit.mov"});
    movies("pack", {"idle-loaf.mov"});
    movies("home/pack", {"idle-sphinx.mov"});
    movies("empty", {});
    {
        const ScopedEnvironment clips("NEMI_PET_CLIPS", path("pack").toUtf8());
        EXPECT_EQ(firstClip(), q("idle-loaf"));
    }
    {
        const ScopedEnvironment home("HOME", path("home").toUtf8());
        const ScopedEnvironment clips("NEMI_PET_CLIPS", "~/pack");
        EXPECT_EQ(firstClip(), q("idle-sphinx"));
    }
    for (const QByteArray& skipped : {QByteArray(), path("empty").toUtf8(), path("missing").toUtf8()}) {
        const ScopedEnvironment clips("NEMI_PET_CLIPS", skipped);
        EXPECT_EQ(firstClip(), q("idle-sit")) << skipped.constData();
    }

    const ScopedEnvironment clips("NEMI_PET_CLIPS", path("empty").toUtf8());
    libraryLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLibraryLog);
    firstClip();
    qInstallMessageHandler(previous);
    EXPECT_EQ(libraryLog,
        (std::vector<QString>{q("Nemi: NEMI_PET_CLIPS: ") + path("empty")
            + q(": there are no clip movies (.mov, .mp4 or .m4v files) here. The built-in cat "
                "\"vantel-cat\" is shown.")}))
        << "a pack passed over is said";
}

TEST_F(LocateLibraryTest, AnActiveCatWithoutClipsFallsBackToTheBuiltInCat)
{
    const ScopedEnvironment clips("NEMI_PET_CLIPS", "");
    movies("bundle/vantel-cat/Clips", {"idle-sit.mov"});
    movies("bundle/tabby/Clips", {});
    QFile json(path("bundle/tabby/cat.json"));
    json.open(QIODevice::WriteOnly);
    json.write(R"({"id": "tabby", "name": "Tabby"})");
    json.close();
    settings.setValue(CatStore::kActiveCatKey, q("tabby"));
    ASSERT_EQ(store().activeID(), q("tabby"));
    EXPECT_EQ(firstClip(), q("idle-sit"));

    QDir(path("bundle/vantel-cat")).removeRecursively();
    EXPECT_EQ(firstClip(), std::nullopt);
}

TEST_F(LocateLibraryTest, WhenNoPackOpensEachOneTriedSaysWhy)
{
    movies("empty", {});
    movies("bundle/tabby/Clips", {"sit.mov"});
    QFile json(path("bundle/tabby/cat.json"));
    json.open(QIODevice::WriteOnly);
    json.write(R"({"id": "tabby", "name": "Tabby"})");
    json.close();
    settings.setValue(CatStore::kActiveCatKey, q("tabby"));
    const ScopedEnvironment clips("NEMI_PET_CLIPS", path("empty").toUtf8());

    const auto library = ClipCatRenderer::locateLibrary(store(), loader);
    ASSERT_FALSE(library.has_value());
    EXPECT_EQ(library.error().message.split(QLatin1Char('\n')),
        (QStringList{q("NEMI_PET_CLIPS: ") + path("empty") + q(": there are no clip movies (.mov, .mp4 or .m4v files) here."),
            q("The active cat \"tabby\": ") + path("bundle/tabby/Clips")
                + q(": no movie is a resting loop (idle-<pose> or loop-<pose>); found sit.mov."),
            q("The built-in cat \"vantel-cat\" is not installed.")}));
}

} // namespace
} // namespace nemi
