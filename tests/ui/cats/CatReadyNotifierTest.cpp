// The cat-ready notifier over the desktop notifier, talking to a fake
// notification server on a private bus, and a studio whose finished cat the
// test sets.

#include "ui/cats/CatReadyNotifier.h"

#include "platform/linux/DBusNotifier.h"

#include "support/app/FakeCatStudio.h"
#include "support/platform/CoreApplication.h"
#include "support/platform/FakeNotificationServer.h"
#include "support/platform/PrivateSessionBus.h"

#include <QDBusPendingCallWatcher>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace nemi {
namespace {

QString noteText(const char* text)
{
    return QString::fromUtf8(text);
}

CatProfile cat(const char* id, const char* name)
{
    return CatProfile{.id = noteText(id), .name = noteText(name)};
}

class CatReadyNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::coreApplication();
        auto started = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, QString());
        ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
        bus = std::move(*started);
        ASSERT_TRUE(server.plugInto(QDBusConnection::connectToBus(bus->address(), noteText("server"))));
        notifier.emplace(QDBusConnection::connectToBus(bus->address(), noteText("app")));
        ready = std::make_unique<CatReadyNotifier>(*notifier, [this] { return inFront; });
    }
    void TearDown() override
    {
        ready.reset();
        QDBusConnection::disconnectFromBus(noteText("server"));
        QDBusConnection::disconnectFromBus(noteText("app"));
    }

    // Arms and waits until the server's answer is in.
    void arm()
    {
        const auto answered = std::make_shared<bool>(false);
        ready->arm(studio, [answered] { *answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return *answered; }, 5000));
    }

    // Until a note on its way has reached the server. The notifier asks the
    // server what it shows and sends the note with the answer; the bus keeps
    // a connection's messages in order and its answers come back in order,
    // so of two calls on the notifier's connection, the second made once the
    // first was answered, the second is answered after the note arrived.
    void settle()
    {
        for (int call = 0; call < 2; ++call) {
            QDBusPendingCallWatcher asked(
                QDBusConnection(noteText("app"))
                    .asyncCall(QDBusMessage::createMethodCall(noteText("org.freedesktop.Notifications"),
                        noteText("/org/freedesktop/Notifications"), noteText("org.freedesktop.Notifications"),
                        noteText("GetCapabilities"))));
            bool answered = false;
            QObject::connect(&asked, &QDBusPendingCallWatcher::finished, [&answered] { answered = true; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
        }
    }

    std::unique_ptr<test::PrivateSessionBus> bus;
    test::FakeNotificationServer server;
    std::optional<DBusNotifier> notifier;
    test::FakeCatStudio studio;
    bool inFront = false;
    std::unique_ptr<CatReadyNotifier> ready;
};

TEST_F(CatReadyNotifierTest, ArmedAndInTheBackgroundOneNoteForTheNextCatThenIdle)
{
    arm();
    ASSERT_EQ(ready->state(), CatReadyNotifier::State::armed);
    studio.setFinished(cat("biscuit", "Biscuit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.notes.size() == 1; }, 5000));
    EXPECT_EQ(server.notes[0].summary, noteText("Nemi"));
    EXPECT_EQ(server.notes[0].body, noteText("Biscuit is ready. Come say hello."));
    EXPECT_EQ(ready->state(), CatReadyNotifier::State::idle);

    studio.setFinished(cat("miso", "Miso"));
    settle();
    EXPECT_EQ(server.notes.size(), 1U) << "one cat per arming";

    // Armed again, the next note replaces the last one.
    arm();
    studio.setFinished(cat("pip", "Pip"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.notes.size() == 2; }, 5000));
    EXPECT_EQ(server.notes[1].replaces, server.notes[0].id);
}

TEST_F(CatReadyNotifierTest, InFrontNothingIsPostedAndTheNotifierIsIdle)
{
    inFront = true;
    arm();
    studio.setFinished(cat("biscuit", "Biscuit"));
    settle();
    EXPECT_TRUE(server.notes.empty());
    EXPECT_EQ(ready->state(), CatReadyNotifier::State::idle);
}

TEST_F(CatReadyNotifierTest, ACatFinishedBeforeArmingIsSkippedTheSameCatSetAgainAfterCounts)
{
    studio.setFinished(cat("biscuit", "Biscuit"));
    arm();
    settle();
    EXPECT_TRUE(server.notes.empty());
    studio.setFinished(std::nullopt);
    settle();
    EXPECT_TRUE(server.notes.empty()) << "an empty value is no cat";
    EXPECT_EQ(ready->state(), CatReadyNotifier::State::armed);
    studio.setFinished(cat("biscuit", "Biscuit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.notes.size() == 1; }, 5000));
}

TEST_F(CatReadyNotifierTest, WithoutAServerArmingIsDeniedAndAnEarlierWatchGoesOn)
{
    arm();
    ASSERT_EQ(ready->state(), CatReadyNotifier::State::armed);
    server.unplug();
    arm();
    EXPECT_EQ(ready->state(), CatReadyNotifier::State::denied);
    ASSERT_TRUE(server.plugInto(QDBusConnection::connectToBus(bus->address(), noteText("server"))));
    studio.setFinished(cat("biscuit", "Biscuit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.notes.size() == 1; }, 5000))
        << "the watch of the earlier arming still runs";
    ready->disarm();
    EXPECT_EQ(ready->state(), CatReadyNotifier::State::denied) << "disarming keeps a refusal";
}

TEST_F(CatReadyNotifierTest, DisarmingStopsTheWatch)
{
    arm();
    ready->disarm();
    EXPECT_EQ(ready->state(), CatReadyNotifier::State::idle);
    studio.setFinished(cat("biscuit", "Biscuit"));
    settle();
    EXPECT_TRUE(server.notes.empty());
}

} // namespace
} // namespace nemi
