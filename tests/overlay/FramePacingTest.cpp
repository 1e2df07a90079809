#include "overlay/FramePacing.h"

#include "core/pet/PetSnapshot.h"

#include "platform/linux/LinuxPowerMode.h"

#include "support/overlay/ManualDisplayLink.h"
#include "support/platform/CoreApplication.h"
#include "support/platform/FakeMotionSettings.h"
#include "support/platform/LogCapture.h"
#include "support/platform/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi {
namespace {

using test::ManualDisplayLink;
using test::ManualFrames;

// The pacing over a manual display link, with the event clock and the power
// mode in fields a test changes.
struct PacingFixture {
    // The power mode the fixture's own unless one is given.
    explicit PacingFixture(bool runsClock = true, const PowerMode* powerMode = nullptr)
        : pacing({.runsClock = runsClock,
                     .makeDisplayLink = [this](QWidget*) { return std::make_unique<ManualDisplayLink>(frames); },
                     .powerMode = powerMode ? powerMode : &power,
                     .eventClock = [this] { return clock; }},
            [](double, double) {})
    {
    }

    // The frame at `now` (the event clock reads the same), after the engine left `snapshot`.
    void pace(double now, const PetSnapshot& snapshot = {})
    {
        clock = now;
        pacing.pace(snapshot, {.now = now, .screens = screens, .surfaces = surfaces, .alpha = 1}, 120, false, false);
    }
    float linkRate() const { return frames->ranges.empty() ? 0 : frames->ranges.back().preferred; }

    std::shared_ptr<ManualFrames> frames = std::make_shared<ManualFrames>();
    test::FakePowerMode power;
    double clock = 0;
    const std::vector<ScreenDesc> screens;
    const std::vector<Surface> surfaces;
    FramePacing pacing;
};

TEST(FramePacing, ThePointerNearTheCatRaisesTheRateAtOnceAndHoldsItForASecond)
{
    PacingFixture f;
    f.pacing.start(nullptr);
    f.pace(0);
    f.pace(1);
    ASSERT_EQ(f.linkRate(), 30) << "a cat standing still settles to 30 after 0.75 s";

    f.pacing.notePointerNearCat();
    EXPECT_EQ(f.linkRate(), 60) << "at once, not at the next frame";
    f.pace(1.9);
    f.pace(1.99);
    EXPECT_EQ(f.linkRate(), 60) << "the pointer keeps the rate up for a second";
    f.pace(2.05);
    f.pace(2.75);
    EXPECT_EQ(f.linkRate(), 60) << "then the governor waits 0.75 s before it lowers";
    f.pace(2.85);
    EXPECT_EQ(f.linkRate(), 30);
}

TEST(FramePacing, AHeldCatRunsAtTheDisplaysFastRateButSixtyInLowPower)
{
    PetSnapshot held;
    held.phase = PetPhase::dragged;
    for (const bool lowPower : {false, true}) {
        PacingFixture f;
        f.power.lowPower = lowPower;
        f.pacing.start(nullptr);
        f.pace(0, held);
        EXPECT_EQ(f.linkRate(), lowPower ? 60 : 120) << "low power " << lowPower;
        EXPECT_EQ(f.pacing.fastestRate(144), lowPower ? 60 : 120) << "low power " << lowPower;
    }
}

// The power profiles service as the machine's daemon has it: the profile as
// a property, told to the bus as it changes.
class FakePowerProfiles final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)

public:
    explicit FakePowerProfiles(QDBusConnection bus) : bus_(std::move(bus)) {}

    QString activeProfile() const { return profile_; }

    bool start()
    {
        return bus_.registerObject(QString::fromLatin1(LinuxPowerMode::path), this, QDBusConnection::ExportAllProperties)
            && bus_.registerService(QString::fromLatin1(LinuxPowerMode::service));
    }
    void stop() { bus_.unregisterService(QString::fromLatin1(LinuxPowerMode::service)); }

    void switchTo(const QString& profile)
    {
        profile_ = profile;
        QDBusMessage changed = QDBusMessage::createSignal(QString::fromLatin1(LinuxPowerMode::path),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        changed << QString::fromLatin1(LinuxPowerMode::interface)
                << QVariantMap{{QStringLiteral("ActiveProfile"), profile}} << QStringList();
        bus_.send(changed);
    }

private:
    QDBusConnection bus_;
    QString profile_ = QStringLiteral("balanced");
};

TEST(FramePacing, ThePowerProfilesServiceSwitchingToPowerSaverCapsAHeldCatAtSixty)
{
    test::coreApplication();
    auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, QString());
    ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
    FakePowerProfiles daemon(QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("profiles")));
    PetSnapshot held;
    held.phase = PetPhase::dragged;
    {
        // The program's view of the system bus: here, the private one.
        test::LogCapture log;
        LinuxPowerMode power(QDBusConnection::connectToBus((*bus)->address(), QStringLiteral("program")));
        const auto said = [&] {
            return std::ranges::count_if(log.lines(), [](const QString& line) { return line.contains(u"power profiles"); });
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return said() > 0; }, 5000)) << "no service yet: said once";
        EXPECT_FALSE(power.isLowPowerMode());
        PacingFixture f(true, &power);
        f.pacing.start(nullptr);
        // The rate a held cat runs at once the governor has had its say (it
        // lowers a rate only after 0.75 s).
        const auto cap = [&] {
            f.pace(f.clock + 0.01, held);
            f.pace(f.clock + 1, held);
            return f.linkRate();
        };
        EXPECT_EQ(cap(), 120);

        // The service starts, in the power saver profile, and is asked.
        daemon.switchTo(QStringLiteral("power-saver"));
        ASSERT_TRUE(daemon.start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return power.isLowPowerMode(); }, 5000));
        EXPECT_EQ(cap(), 60);
        // Its changes are followed.
        daemon.switchTo(QStringLiteral("performance"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !power.isLowPowerMode(); }, 5000));
        EXPECT_EQ(cap(), 120);
        daemon.switchTo(QStringLiteral("power-saver"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return power.isLowPowerMode(); }, 5000));
        EXPECT_EQ(cap(), 60);
        // Gone, it saves power no more.
        daemon.stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !power.isLowPowerMode(); }, 5000));
        EXPECT_EQ(cap(), 120);
        EXPECT_EQ(said(), 1) << "one line for the missing service, none after";
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("profiles"));
}

TEST(FramePacing, AClockStartsAtTheRateGrantedBeforeItAndStopsForGood)
{
    PacingFixture off(false);
    off.pacing.start(nullptr);
    EXPECT_EQ(off.pacing.clock(), nullptr) << "no clock is ever made";
    off.pacing.wake(90);
    EXPECT_EQ(off.pacing.governor().rate, 90) << "the grant still holds for a later clock";

    PacingFixture f;
    f.pacing.wake(90);
    f.pacing.start(nullptr);
    ASSERT_NE(f.pacing.clock(), nullptr);
    EXPECT_EQ(f.linkRate(), 90);
    f.pacing.setPaused(true);
    EXPECT_TRUE(f.frames->paused);
    f.pacing.stop();
    EXPECT_EQ(f.pacing.clock(), nullptr);
    EXPECT_TRUE(f.frames->invalidated) << "the link delivers nothing after the clock went";
}

} // namespace
} // namespace nemi

#include "FramePacingTest.moc"
