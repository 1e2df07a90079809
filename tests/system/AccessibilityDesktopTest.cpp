#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/LinuxPermissionProbes.h"
#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11DesktopWindow.h"
#include "system/DesktopTargets.h"
#include "system/SystemAXProbe.h"

#include "support/overlay/XvfbDisplay.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

namespace nemi {
namespace {

using test::PrivateSessionBus;

int argc = 1;
char programName[] = "nemi_system_tests";
char* argv[] = {programName, nullptr};

const QString a11yService = QStringLiteral("org.a11y.Bus");
const QString a11yPath = QStringLiteral("/org/a11y/bus");

// Asks again until the answer holds or 10 s are up: the fixture's
// accessibility registers on its own time after it shows its windows.
template <typename Ask, typename Holds>
auto eventually(Ask ask, Holds holds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto answer = ask();
    while (!holds(answer) && std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(50);
        answer = ask();
    }
    return answer;
}

// A private X screen without a window manager or a desktop, a private
// session bus that starts the accessibility bus on demand, and the fixture
// program's windows on them: a button whose text is a label inside it, a
// focused password field, and a dialog with a default button.
class AccessibilityDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto xvfb = test::XvfbDisplay::start(1024, 768);
        ASSERT_TRUE(xvfb) << xvfb.error().message.toStdString();
        xvfb_ = std::move(*xvfb);
        auto bus = PrivateSessionBus::start(PrivateSessionBus::Services::installed, xvfb_->name());
        ASSERT_TRUE(bus) << bus.error().message.toStdString();
        bus_ = std::move(*bus);
        connection_ = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("a11y-test"));
        ASSERT_TRUE(connection_->isConnected());
        const QDBusReply<void> started = connection_->interface()->startService(a11yService);
        ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
        setEnabled(true);
        const QDBusReply<QString> address = connection_->call(
            QDBusMessage::createMethodCall(a11yService, a11yPath, QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        ASSERT_TRUE(address.isValid()) << address.error().message().toStdString();

        // libatspi finds the accessibility bus through these, before the
        // developer's own.
        qputenv("AT_SPI_BUS_ADDRESS", address.value().toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
        qputenv("DISPLAY", xvfb_->name().toUtf8());
        // Not AT_SPI_BUS_ADDRESS for the fixture: Qt 6.4 connects to a bus
        // named so before its bridge listens, and never registers; it finds
        // the bus through the session bus.
        auto fixture = test::ChildProcess::startReporting({NEMI_AX_FIXTURE, "{fd}"},
            std::vector<std::string>{"DISPLAY=" + xvfb_->name().toStdString(),
                "DBUS_SESSION_BUS_ADDRESS=" + bus_->address().toStdString(),
                "QT_QPA_PLATFORM=xcb",
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "HOME=/nonexistent"});
        ASSERT_TRUE(fixture) << fixture.error().message.toStdString();
        fixture_ = std::move(*fixture);

        desktop_ = X11DesktopInspection::open(xvfb_->name().toLocal8Bit(), nullptr);
        ASSERT_NE(desktop_, nullptr);
        accessibility_ = std::make_shared<AtspiAccessibility>(desktop_, [this] { return atSpiEnabled(*connection_); });
    }

    void TearDown() override
    {
        accessibility_.reset();
        fixture_.reset();
        connection_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("a11y-test"));
    }

    void setEnabled(bool on)
    {
        QDBusMessage set = QDBusMessage::createMethodCall(
            a11yService, a11yPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(on));
        connection_->call(set);
    }

    std::int32_t fixturePID() const { return static_cast<std::int32_t>(fixture_->pid()); }

    QCoreApplication app_{argc, argv};
    std::unique_ptr<test::XvfbDisplay> xvfb_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::optional<QDBusConnection> connection_;
    std::unique_ptr<test::ChildProcess> fixture_;
    std::shared_ptr<X11DesktopInspection> desktop_;
    std::shared_ptr<AtspiAccessibility> accessibility_;
};

TEST_F(AccessibilityDesktopTest, ProbesAnotherAppsButtonsPasswordFieldAndDialog)
{
    SystemAXProbe probe(accessibility_);
    const GlobalPoint onLabel{60, 40};
    const auto button = eventually([&] { return probe.element(onLabel); },
        [](const std::optional<ElementProbe>& found) { return found && found->role == QStringLiteral("AXButton"); });
    ASSERT_TRUE(button) << "nothing under the label";
    EXPECT_EQ(button->role, QStringLiteral("AXButton"));
    EXPECT_EQ(button->label, QStringLiteral("Send invoice")) << "the label inside names the button";
    EXPECT_EQ(button->ownerPID, fixturePID());
    EXPECT_EQ(button->sheet, std::nullopt) << "a plain window";
    EXPECT_FALSE(probe.hung());
    EXPECT_FALSE(probe.apiDisabled());

    const auto focused = eventually([&] { return probe.focusedElement(); },
        [](const std::optional<ElementProbe>& found) { return found.has_value(); });
    ASSERT_TRUE(focused) << "no focus found";
    EXPECT_EQ(focused->role, QStringLiteral("AXTextField"));
    EXPECT_TRUE(focused->isSecure);
    EXPECT_EQ(focused->label, QStringLiteral("Password"));

    const GlobalPoint onCancel{560, 140};
    const auto inDialog = probe.element(onCancel);
    ASSERT_TRUE(inDialog);
    EXPECT_EQ(inDialog->role, QStringLiteral("AXButton"));
    EXPECT_EQ(inDialog->label, QStringLiteral("Cancel"));
    EXPECT_EQ(inDialog->sheet,
        (SheetInfo{SheetInfo::Kind::dialog, QStringLiteral("Delete"), QStringLiteral("The file will be gone.")}));
    EXPECT_EQ(probe.urlHost(fixturePID()), std::nullopt) << "no web page";

    // Without a desktop there are no icons to act on.
    const DesktopTargets targets = DesktopTargets::live(
        accessibility_, desktop_, [this] { return desktopWindowOwner(xvfb_->name().toLocal8Bit()); });
    EXPECT_TRUE(targets.icons().empty());
    EXPECT_EQ(targets.trash(), std::nullopt);
    EXPECT_EQ(targets.closeButton(fixturePID()), std::nullopt);

    // Pressing Cancel closes the dialog.
    const auto cancel = accessibility_->elementAt(onCancel);
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(accessibility_->press(*cancel));
    const auto gone = eventually([&] { return probe.element(onCancel); },
        [](const std::optional<ElementProbe>& found) { return !found.has_value(); });
    EXPECT_EQ(gone, std::nullopt);

    setEnabled(false);
    EXPECT_EQ(probe.element(onLabel), std::nullopt);
    EXPECT_TRUE(probe.apiDisabled());
}

} // namespace
} // namespace nemi
