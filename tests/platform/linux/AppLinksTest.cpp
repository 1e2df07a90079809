#include "core/app/SchemeHandlerEntry.h"
#include "platform/linux/DBusNotifier.h"
#include "platform/linux/SchemeHandlerRegistration.h"
#include "platform/linux/SingleInstance.h"

#include "support/TestText.h"
#include "support/platform/CoreApplication.h"
#include "support/platform/FakeNotificationServer.h"
#include "support/platform/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

namespace nemi {
namespace {

using nemi::test::q;

TEST(SingleInstance, TheFirstListensLaterLaunchesHandTheirLinkOverAndALeftoverSocketIsReplaced)
{
    test::coreApplication();
    QTemporaryDir folder;
    const QString path = folder.filePath(q("nemi"));
    SingleInstance first(path);
    ASSERT_EQ(first.start(SingleInstance::reopen), SingleInstance::Role::first);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup), QFileDevice::Permissions());

    // A launch while the first is still being made: its events run, but no
    // one takes messages yet. The link waits for the first to serve.
    {
        SingleInstance early(path);
        EXPECT_EQ(early.start(q("nemi://cat/early")), SingleInstance::Role::forwarded);
    }
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
    QSignalSpy received(&first, &SingleInstance::received);
    first.serve();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000)) << "the early link was lost";
    EXPECT_EQ(received[0][0].toString(), q("nemi://cat/early"));

    struct Case {
        QString sent;
        QString arrives;
    };
    const Case cases[] = {
        {q("nemi://cat/abc"), q("nemi://cat/abc")},
        {SingleInstance::reopen, SingleInstance::reopen},
        // What is no one line of at most 8 KiB is no link: the running Nemi is opened.
        {QString(SingleInstance::maxMessageBytes, QLatin1Char('x')), SingleInstance::reopen},
        {q("nemi://cat/a\nnemi://auth?code=x"), SingleInstance::reopen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.left(40).toStdString());
        received.clear();
        SingleInstance later(path);
        EXPECT_EQ(later.start(c.sent), SingleInstance::Role::forwarded);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));
        EXPECT_EQ(received[0][0].toString(), c.arrives);
    }

    // A peer that sends more than a line's worth without ending it is cut off.
    received.clear();
    QLocalSocket flood;
    flood.connectToServer(path);
    ASSERT_TRUE(flood.waitForConnected(2000));
    flood.write(QByteArray(3 * SingleInstance::maxMessageBytes, 'x'));
    flood.waitForBytesWritten(2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(received.isEmpty());

    // A socket file left by a Nemi that died: nobody answers, so it is replaced.
    const QString stale = folder.filePath(q("stale"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(stale).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(stale));
    SingleInstance revived(stale);
    EXPECT_EQ(revived.start(SingleInstance::reopen), SingleInstance::Role::first);
}

TEST(SchemeHandlerRegistration, WritesAMissingOrStaleEntryAndClaimsTheLinksOnlyWhenNoOneHasThem)
{
    test::coreApplication();
    if (QStandardPaths::findExecutable(q("xdg-mime")).isEmpty()) {
        GTEST_SKIP() << "xdg-mime is not installed.";
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(q("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(q("data")).toUtf8());
    QDir().mkpath(home.filePath(q("config")));
    qunsetenv("XDG_CURRENT_DESKTOP");
    const QString folder = home.filePath(q("data/applications"));
    const QString entry = QDir(folder).filePath(q("nemi.desktop"));
    const QString program = q("/opt/my apps/nemi");
    const auto defaultHandler = [] {
        QProcess query;
        query.start(q("xdg-mime"), {q("query"), q("default"), q("x-scheme-handler/nemi")});
        query.waitForFinished();
        return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    };
    const auto registerOnce = [&] {
        SchemeHandlerRegistration registration(folder, program);
        QSignalSpy finished(&registration, &SchemeHandlerRegistration::finished);
        registration.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
    };
    const auto entryText = [&] {
        QFile file(entry);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    };

    registerOnce();
    EXPECT_EQ(entryText(), SchemeHandlerEntry::text(program));
    EXPECT_EQ(defaultHandler(), q("nemi.desktop"));
    if (!QStandardPaths::findExecutable(q("desktop-file-validate")).isEmpty()) {
        QProcess validate;
        validate.start(q("desktop-file-validate"), {entry});
        validate.waitForFinished();
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    }

    // A stale entry (another build's path) is written again.
    {
        QFile stale(entry);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.write(SchemeHandlerEntry::text(q("/old/nemi"))->toUtf8());
    }
    registerOnce();
    EXPECT_EQ(entryText(), SchemeHandlerEntry::text(program));

    // Another handler chosen since stays the choice.
    {
        QFile other(QDir(folder).filePath(q("other.desktop")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %u\n"
                    "MimeType=x-scheme-handler/nemi;\n");
    }
    QProcess choose;
    choose.start(q("xdg-mime"), {q("default"), q("other.desktop"), q("x-scheme-handler/nemi")});
    choose.waitForFinished();
    registerOnce();
    EXPECT_EQ(defaultHandler(), q("other.desktop"));

    // A program that quits at once ends xdg-mime's run first rather than
    // leaving it to a process object being destroyed.
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warnings.push_back(text);
    });
    {
        SchemeHandlerRegistration registration(folder, program);
        registration.start();
    }
    qInstallMessageHandler(previous);
    EXPECT_FALSE(warnings.join(u'\n').contains(q("still running"))) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(defaultHandler(), q("other.desktop"));
}

// The notifier talking to a notification server on the test's own bus.
class DBusNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::coreApplication();
        auto started = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, QString());
        ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
        bus = std::move(*started);
        ASSERT_TRUE(server.plugInto(QDBusConnection::connectToBus(bus->address(), q("server"))));
        notifier.emplace(QDBusConnection::connectToBus(bus->address(), q("app")));
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(q("server"));
        QDBusConnection::disconnectFromBus(q("app"));
    }

    bool notesReach(std::size_t count)
    {
        return QTest::qWaitFor([&] { return server.notes.size() == count; }, 5000);
    }

    std::unique_ptr<test::PrivateSessionBus> bus;
    test::FakeNotificationServer server;
    std::optional<DBusNotifier> notifier;
};

TEST_F(DBusNotifierTest, TitlesNotesNemiAndEscapesTheTextOnlyForAServerThatReadsMarkup)
{
    const QString text = q("Call <b>Mia</b> & Leo");
    server.capabilities = {q("body")};
    notifier->notify(text);
    ASSERT_TRUE(notesReach(1));
    server.capabilities = {q("body"), q("body-markup")};
    notifier->notify(text);
    ASSERT_TRUE(notesReach(2));
    EXPECT_EQ(server.notes[0].summary, q("Nemi"));
    EXPECT_EQ(server.notes[0].body, text);
    EXPECT_EQ(server.notes[1].body, q("Call &lt;b&gt;Mia&lt;/b&gt; &amp; Leo"));
    EXPECT_EQ(server.notes[1].replaces, 0U) << "plain notes replace nothing";
}

TEST_F(DBusNotifierTest, ATaggedNoteReplacesTheTagsLastNoteAndNoOther)
{
    notifier->notifyReplacing(q("ready"), q("Biscuit is ready."));
    ASSERT_TRUE(notesReach(1));
    notifier->notify(q("A reminder"));
    ASSERT_TRUE(notesReach(2));
    notifier->notifyReplacing(q("ready"), q("Miso is ready."));
    ASSERT_TRUE(notesReach(3));
    notifier->notifyReplacing(q("other"), q("Something else"));
    ASSERT_TRUE(notesReach(4));
    EXPECT_EQ(server.notes[0].replaces, 0U);
    EXPECT_EQ(server.notes[2].replaces, server.notes[0].id);
    EXPECT_EQ(server.notes[3].replaces, 0U);
}

TEST_F(DBusNotifierTest, PermissionIsAServerThatAnswers)
{
    std::vector<bool> answers;
    notifier->requestPermission([&](bool granted) { answers.push_back(granted); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, 5000));
    EXPECT_EQ(server.informationAsked, 1);
    server.unplug();
    notifier->requestPermission([&](bool granted) { answers.push_back(granted); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 5000));
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace nemi
