#pragma once

#include "support/overlay/XvfbDisplay.h"
#include "support/platform/PrivateSessionBus.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QApplication;
typedef struct _XDisplay Display;

namespace nemi::test {

// One private X server and one QApplication on it per test process, made the
// first time a test asks for them and ended after the last test. The
// application starts on the test's own session bus when it set one, else on
// one of the session's own: without one, the first that asks for the session
// bus (Qt's accessibility bridge, AT-SPI, GLib) would have libdbus start one
// for the display through dbus-launch, and that one outlives the test.
class X11Session {
public:
    // The running session, or the reason it could not be started. The
    // screen's size counts for the first call only, which starts the server.
    static Result<X11Session*> shared(QSize screen = {1920, 1080});

    // Qt's own Xlib connection to the private server.
    Display* display() const;
    const QString& displayName() const { return xvfb_->name(); }

    ~X11Session();

private:
    X11Session(std::unique_ptr<XvfbDisplay> xvfb, std::unique_ptr<PrivateSessionBus> bus);

    std::unique_ptr<XvfbDisplay> xvfb_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<QApplication> app_;
};

// The test's own environment for a program of another process that shows
// its windows on the display (Qt on xcb), with the entries given on top.
std::vector<std::string> environmentOnDisplay(
    const QString& displayName, std::initializer_list<std::pair<QString, QString>> more = {});

// Base of every test that needs a display and a QApplication.
class X11Test : public ::testing::Test {
protected:
    void SetUp() override;

    // The private server's screen. A suite that asks for another runs each
    // case in a process of its own, as the first case starts the server.
    virtual QSize screenSize() const { return {1920, 1080}; }

    X11Session& session() const { return *session_; }
    Display* display() const { return session_->display(); }

    // Runs the event loop until cond holds or the time is up; says which.
    static bool processEventsUntil(const std::function<bool()>& cond, int timeoutMs = 10000);
    static bool processEventsUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout)
    {
        return processEventsUntil(cond, static_cast<int>(timeout.count()));
    }

    // Moves the pointer there through XTest, as a person's hand comes to
    // rest before a click; says whether the widget there heard it come.
    bool movePointerOver(QPoint global) const;

private:
    X11Session* session_ = nullptr;
};

} // namespace nemi::test
