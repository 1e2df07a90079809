#include "platform/linux/LinuxWorkspace.h"

#include "platform/linux/FreedesktopTrash.h"
#include "platform/linux/WalkFileIndex.h"
#include "tools/SafeTools.h"

#include "support/platform/CoreApplication.h"
#include "support/platform/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <future>

namespace nemi {
namespace {

// A desktop of the test's own for the real gio: XDG folders in a temporary
// folder whose only app is a recorder, the default for text files and web
// links, which writes the arguments it was started with to a file.
class LinuxWorkspaceTest : public ::testing::Test {
protected:
    LinuxWorkspaceTest()
        : root(QFileInfo(folder.path()).canonicalFilePath())
    {
        test::coreApplication();
        for (const char* sub : {"data/applications", "config", "runtime", "home"}) {
            QDir().mkpath(root + u'/' + QString::fromLatin1(sub));
        }
        write(QStringLiteral("recorder"),
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(root) + "/argv.tmp\"\nmv \""
                + QFile::encodeName(root) + "/argv.tmp\" \"" + QFile::encodeName(root) + "/argv\"\n");
        QFile::setPermissions(root + QStringLiteral("/recorder"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        write(QStringLiteral("data/applications/nemi-recorder.desktop"),
            "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + QFile::encodeName(root)
                + "/recorder %U\nMimeType=text/plain;x-scheme-handler/https;inode/directory;\n");
        write(QStringLiteral("data/applications/gone.desktop"), "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
        write(QStringLiteral("config/mimeapps.list"),
            "[Default Applications]\ntext/plain=nemi-recorder.desktop\nx-scheme-handler/https=nemi-recorder.desktop\n"
            "inode/directory=nemi-recorder.desktop\n");
        write(QStringLiteral("home/a b.txt"), "words\n");
        write(QStringLiteral("home/blob.zzq"), QByteArray("\0\1\2\3\xff", 5));

        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        environment.insert(QStringLiteral("USER"), QStringLiteral("nobody-here"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), root + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    }

    void write(const QString& relative, const QByteArray& bytes)
    {
        QFile file(root + u'/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The recorder's arguments, once it has run.
    QStringList recorded()
    {
        const QString path = root + QStringLiteral("/argv");
        if (!QTest::qWaitFor([&] { return QFile::exists(path); }, 5000)) {
            return {};
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        file.remove();
        return lines;
    }

    QString uriOf(const QString& relative) const
    {
        return QUrl::fromLocalFile(root + u'/' + relative).toString(QUrl::FullyEncoded);
    }

    QTemporaryDir folder;
    const QString root;
    QProcessEnvironment environment;
};

TEST_F(LinuxWorkspaceTest, GioOpensFilesAndLinksWithTheDefaultAppAndFailsWithoutOne)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
        GTEST_SKIP() << "gio is not installed (scripts/bootstrap installs libglib2.0-bin)";
    }
    LinuxWorkspace workspace(environment);
    FreedesktopTrash trash(workspace.dataHome(), {workspace.home()});
    WalkFileIndex index;
    SafeTools tools(workspace, trash, index);
    const auto run = [&](const QString& tool, const QString& key, const QString& value) {
        return tools.run(tool, JSONObject{{key, value}}, {});
    };
    EXPECT_EQ(run(QStringLiteral("open_file"), QStringLiteral("path"), QStringLiteral("~/a b.txt")),
        ToolReply::ok(QStringLiteral("Opened a b.txt.")));
    EXPECT_EQ(recorded(), QStringList{root + QStringLiteral("/home/a b.txt")});
    EXPECT_EQ(run(QStringLiteral("open_url"), QStringLiteral("url"), QStringLiteral("https://example.com/a?b=1&c=2")),
        ToolReply::ok(QStringLiteral("Opened example.com.")));
    EXPECT_EQ(recorded(), QStringList{QStringLiteral("https://example.com/a?b=1&c=2")});

    EXPECT_EQ(run(QStringLiteral("open_file"), QStringLiteral("path"), QStringLiteral("~/blob.zzq")),
        ToolReply::failed(QStringLiteral("Could not open blob.zzq.")));
    EXPECT_FALSE(workspace.open(QStringLiteral("mailto:someone@example.com")));
    EXPECT_FALSE(workspace.open(QStringLiteral("--help")));

    const std::vector<InstalledApp> apps = workspace.applications();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps.front().id, QStringLiteral("nemi-recorder"));
    EXPECT_EQ(apps.front().name, QStringLiteral("Recorder"));
    EXPECT_TRUE(workspace.launch(apps.front().path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(root + QStringLiteral("/argv")); }, 5000));
    EXPECT_FALSE(workspace.launch(root + QStringLiteral("/data/applications/missing.desktop")));

    EXPECT_EQ(workspace.home(), root + QStringLiteral("/home"));
    EXPECT_EQ(workspace.dataHome(), root + QStringLiteral("/data"));
    EXPECT_TRUE(workspace.volumeRoots().isEmpty());
}

// The file manager's service, which selects items.
class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

TEST_F(LinuxWorkspaceTest, RevealAsksTheFileManagerElseOpensTheFolder)
{
    auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, QString());
    ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
    LinuxWorkspace workspace(environment, (*bus)->address());
    const auto reveal = [&](const QString& path) {
        std::future<bool> done = std::async(std::launch::async, [&] { return workspace.reveal(path); });
        // The fake service answers on this thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
        return done.get();
    };
    const QString file = root + QStringLiteral("/home/a b.txt");

    if (!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
        EXPECT_TRUE(reveal(file));
        EXPECT_EQ(recorded(), QStringList{root + QStringLiteral("/home")});
    }

    QDBusConnection managerSide = QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("file-manager"));
    FakeFileManager manager;
    ASSERT_TRUE(managerSide.registerObject(
        QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(managerSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    EXPECT_TRUE(reveal(file));
    EXPECT_EQ(manager.shown, QStringList{uriOf(QStringLiteral("home/a b.txt"))});
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/argv")));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

} // namespace
} // namespace nemi

#include "LinuxWorkspaceTest.moc"
