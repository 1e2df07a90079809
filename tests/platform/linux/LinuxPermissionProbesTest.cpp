#include "platform/linux/LinuxPermissionProbes.h"

#include "support/overlay/OtherProgramInput.h"
#include "support/overlay/XvfbDisplay.h"
#include "support/platform/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <gtest/gtest.h>

#include <chrono>

namespace nemi {
namespace {

using test::PrivateSessionBus;

int argc = 1;
char programName[] = "nemi_platform_tests";
char* argv[] = {programName, nullptr};

// A private X server and a private session bus, and the probes on both.
class LinuxPermissionProbesTest : public ::testing::Test {
protected:
    void start(PrivateSessionBus::Services services)
    {
        auto xvfb = test::XvfbDisplay::start(64, 64);
        ASSERT_TRUE(xvfb.has_value()) << xvfb.error().message.toStdString();
        m_xvfb = std::move(*xvfb);
        auto bus = PrivateSessionBus::start(services, m_xvfb->name());
        ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
        m_bus = std::move(*bus);
        m_connection = QDBusConnection::connectToBus(m_bus->address(), QStringLiteral("private"));
        ASSERT_TRUE(m_connection->isConnected());
        m_probes.emplace(m_xvfb->name().toLocal8Bit(), *m_connection);
    }

    void TearDown() override
    {
        m_probes.reset();
        m_connection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("private"));
    }

    QCoreApplication m_app{argc, argv};
    std::unique_ptr<test::XvfbDisplay> m_xvfb;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::optional<QDBusConnection> m_connection;
    std::optional<LinuxPermissionProbes> m_probes;
};

TEST_F(LinuxPermissionProbesTest, WithTheAtSpiBusThePromptGrantsAccessibility)
{
    ASSERT_NO_FATAL_FAILURE(start(PrivateSessionBus::Services::installed));
    // The bus starts the AT-SPI bus launcher on first use; wait for it here
    // rather than in the probes' short time-out.
    const QDBusReply<void> started = m_connection->interface()->startService(QStringLiteral("org.a11y.Bus"));
    ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();

    EXPECT_EQ(m_probes->screenCapture(), std::nullopt);
    EXPECT_EQ(m_probes->accessibility(), PermissionBlocker::accessibilityOff) << "AT-SPI starts switched off";
    m_probes->requestAccessibility();
    EXPECT_EQ(m_probes->accessibility(), std::nullopt);
    EXPECT_EQ(m_probes->screenCapture(), std::nullopt);
    EXPECT_FALSE(m_probes->grantWaitsForRestart(Permission::screenRecording)) << "X11 capture works at once";
}

// Nothing polls: the probes hear the AT-SPI bus come and say accessibility
// was switched on, which is all that can change what they read.
TEST_F(LinuxPermissionProbesTest, WatchingHearsTheAtSpiBusComeAndSwitchAccessibilityOn)
{
    ASSERT_NO_FATAL_FAILURE(start(PrivateSessionBus::Services::installed));
    int heard = 0;
    m_probes->watch([&heard] { ++heard; });
    const auto heardWithin = [&heard](int atLeast) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (heard < atLeast && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return heard >= atLeast;
    };
    const QDBusReply<void> started = m_connection->interface()->startService(QStringLiteral("org.a11y.Bus"));
    ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
    ASSERT_TRUE(heardWithin(1)) << "the AT-SPI bus came";

    const int before = heard;
    m_probes->requestAccessibility();
    ASSERT_TRUE(heardWithin(before + 1)) << "accessibility was switched on";
    EXPECT_EQ(m_probes->accessibility(), std::nullopt);
    m_probes->watch({});
}

TEST_F(LinuxPermissionProbesTest, WithoutTheAtSpiBusAccessibilityIsNeverGranted)
{
    ASSERT_NO_FATAL_FAILURE(start(PrivateSessionBus::Services::none));
    EXPECT_EQ(m_probes->screenCapture(), std::nullopt);
    m_probes->requestAccessibility();
    EXPECT_EQ(m_probes->accessibility(), PermissionBlocker::noAccessibilityBus);
}

// Xwayland's root window holds only the X programs' windows: its devices
// ("xwayland-pointer", ...) give it away even where the server lacks the
// XWAYLAND extension, as Xvfb does. Whatever the session's variables say.
TEST_F(LinuxPermissionProbesTest, AnXwaylandDisplayWithholdsScreenRecording)
{
    ASSERT_NO_FATAL_FAILURE(start(PrivateSessionBus::Services::none));
    qputenv("XDG_SESSION_TYPE", "x11");
    test::OtherProgramInput xwayland(m_xvfb->name().toLocal8Bit());
    ASSERT_TRUE(xwayland.isOpen());
    ASSERT_TRUE(xwayland.takeAMasterOfItsOwn("xwayland-pointer"));
    EXPECT_EQ(m_probes->screenCapture(), PermissionBlocker::xwayland);

    xwayland.dropItsMaster();
    qputenv("XDG_SESSION_TYPE", "wayland");
    EXPECT_EQ(m_probes->screenCapture(), std::nullopt);
    qunsetenv("XDG_SESSION_TYPE");
}

TEST(LinuxPermissionProbes, WithoutADisplayOrABusNothingIsGranted)
{
    for (const char* display : {"", ":65000"}) {
        LinuxPermissionProbes probes(display, QDBusConnection(QStringLiteral("none")));
        EXPECT_EQ(probes.screenCapture(), PermissionBlocker::noDisplay) << display;
        EXPECT_EQ(probes.accessibility(), PermissionBlocker::noDisplay) << display;
    }
}

} // namespace
} // namespace nemi
