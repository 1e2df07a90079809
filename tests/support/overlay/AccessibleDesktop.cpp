#include "support/overlay/AccessibleDesktop.h"

#include "platform/linux/LinuxPermissionProbes.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <algorithm>

namespace nemi::test {

namespace {

const QString a11yService = QStringLiteral("org.a11y.Bus");
const QString a11yPath = QStringLiteral("/org/a11y/bus");
const QString connectionName = QStringLiteral("accessible-desktop");

} // namespace

Result<std::unique_ptr<AccessibleDesktop>> AccessibleDesktop::start(
    std::vector<std::string> program, std::vector<std::string> environment)
{
    std::unique_ptr<AccessibleDesktop> made(new AccessibleDesktop);
    auto xvfb = XvfbDisplay::start(1024, 768);
    if (!xvfb) {
        return failure(xvfb.error().message);
    }
    made->xvfb_ = std::move(*xvfb);
    auto bus = PrivateSessionBus::start(PrivateSessionBus::Services::installed, made->xvfb_->name());
    if (!bus) {
        return failure(bus.error().message);
    }
    made->bus_ = std::move(*bus);
    made->connection_ = QDBusConnection::connectToBus(made->bus_->address(), connectionName);
    if (!made->connection_->isConnected()) {
        return failure(QStringLiteral("The private bus did not take a connection."));
    }
    const QDBusReply<void> started = made->connection_->interface()->startService(a11yService);
    if (!started.isValid()) {
        return failure(started.error().message());
    }
    made->setEnabled(true);
    const QDBusReply<QString> address = made->connection_->call(
        QDBusMessage::createMethodCall(a11yService, a11yPath, QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (!address.isValid()) {
        return failure(address.error().message());
    }

    // libatspi finds the accessibility bus through these, before the
    // developer's own.
    qputenv("AT_SPI_BUS_ADDRESS", address.value().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", made->bus_->address().toUtf8());
    qputenv("DISPLAY", made->xvfb_->name().toUtf8());
    // Not AT_SPI_BUS_ADDRESS for the program: Qt 6.4 connects to a bus named
    // so before its bridge listens, and never registers; it finds the bus
    // through the session bus.
    std::vector<std::string> programEnvironment{"DISPLAY=" + made->xvfb_->name().toStdString(),
        "DBUS_SESSION_BUS_ADDRESS=" + made->bus_->address().toStdString(), "QT_QPA_PLATFORM=xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "HOME=/nonexistent"};
    for (std::string& variable : environment) {
        const std::string name = variable.substr(0, variable.find('=') + 1);
        std::erase_if(programEnvironment, [&](const std::string& each) { return each.starts_with(name); });
        programEnvironment.push_back(std::move(variable));
    }
    const bool reports = std::ranges::any_of(program, [](const std::string& arg) { return arg.find("{fd}") != std::string::npos; });
    auto started_program = reports ? ChildProcess::startReporting(std::move(program), std::move(programEnvironment))
                                   : ChildProcess::start(std::move(program), std::move(programEnvironment));
    if (!started_program) {
        return failure(started_program.error().message);
    }
    made->program_ = std::move(*started_program);

    made->desktop = X11DesktopInspection::open(made->xvfb_->name().toLocal8Bit(), nullptr);
    if (!made->desktop) {
        return failure(QStringLiteral("The private screen cannot be read."));
    }
    AccessibleDesktop* self = made.get();
    made->accessibility = std::make_shared<AtspiAccessibility>(made->desktop,
        [self] { return atSpiEnabled(*self->connection_); }, AtspiAccessibility::spawning(QStringLiteral(NEMI_AX_READER)));
    return made;
}

AccessibleDesktop::~AccessibleDesktop()
{
    accessibility.reset();
    program_.reset();
    connection_.reset();
    QDBusConnection::disconnectFromBus(connectionName);
}

void AccessibleDesktop::setEnabled(bool on)
{
    QDBusMessage set = QDBusMessage::createMethodCall(
        a11yService, a11yPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(on));
    connection_->call(set);
}

} // namespace nemi::test
