#include "support/overlay/X11Session.h"

#include "support/overlay/X11Probe.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <QWidget>

#include <X11/Xlib.h>

namespace nemi::test {

namespace {

std::unique_ptr<X11Session>& sessionSlot()
{
    static std::unique_ptr<X11Session> session;
    return session;
}

// Ends the session after the last test, while the program is still running:
// a QApplication torn down among static destructors is not safe.
class X11Environment : public ::testing::Environment {
public:
    void TearDown() override { sessionSlot().reset(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new X11Environment);

int appArgc = 1;
char appName[] = "nemi_overlay_tests";
char* appArgv[] = {appName, nullptr};

} // namespace

Result<X11Session*> X11Session::shared(QSize screen)
{
    auto& slot = sessionSlot();
    if (!slot) {
        auto xvfb = XvfbDisplay::start(screen.width(), screen.height());
        if (!xvfb) {
            return std::unexpected(xvfb.error());
        }
        std::unique_ptr<PrivateSessionBus> bus;
        if (!PrivateSessionBus::isRunning(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"))) {
            auto started = PrivateSessionBus::start(PrivateSessionBus::Services::none, (*xvfb)->name());
            if (!started) {
                return std::unexpected(started.error());
            }
            bus = std::move(*started);
        }
        slot.reset(new X11Session(std::move(*xvfb), std::move(bus)));
    }
    return slot.get();
}

X11Session::X11Session(std::unique_ptr<XvfbDisplay> xvfb, std::unique_ptr<PrivateSessionBus> bus)
    : xvfb_(std::move(xvfb))
    , bus_(std::move(bus))
{
    // CTest runs the suite on the offscreen platform; these tests need the real one.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", xvfb_->name().toLocal8Bit());
    if (bus_) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
    }
    app_ = std::make_unique<QApplication>(appArgc, appArgv);
}

X11Session::~X11Session()
{
    app_.reset();
    bus_.reset();
}

Display* X11Session::display() const
{
    auto* x11 = app_->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

void X11Test::SetUp()
{
    auto session = X11Session::shared(screenSize());
    ASSERT_TRUE(session.has_value()) << session.error().message.toStdString();
    session_ = *session;
    ASSERT_NE(display(), nullptr) << "Qt did not open the private X display.";
}

bool X11Test::processEventsUntil(const std::function<bool()>& cond, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool X11Test::movePointerOver(QPoint global) const
{
    X11Probe::movePointer(display(), global);
    return processEventsUntil([global] {
        const QWidget* under = QApplication::widgetAt(global);
        return under && under->underMouse();
    });
}

std::vector<std::string> environmentOnDisplay(
    const QString& displayName, std::initializer_list<std::pair<QString, QString>> more)
{
    QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    inherited.insert(QStringLiteral("DISPLAY"), displayName);
    inherited.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const auto& [name, value] : more) {
        inherited.insert(name, value);
    }
    std::vector<std::string> environment;
    for (const QString& entry : inherited.toStringList()) {
        environment.push_back(entry.toStdString());
    }
    return environment;
}

} // namespace nemi::test
