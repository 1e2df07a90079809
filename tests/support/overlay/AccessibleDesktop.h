#pragma once

#include "core/Result.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/X11DesktopInspection.h"
#include "support/overlay/XvfbDisplay.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QThread>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nemi::test {

// A private X screen without a window manager or a desktop, a private
// session bus that starts the accessibility bus on demand, accessibility
// switched on, and a program of another process shown on them whose
// controls are read through AT-SPI. The accessibility reader is pointed at
// that bus through this process's environment, so one lives at a time.
class AccessibleDesktop {
public:
    // Starts the program with its arguments ("{fd}" becomes its ready pipe;
    // without one, the caller waits for what the program shows) and, on top
    // of the desktop's own, the given environment.
    static Result<std::unique_ptr<AccessibleDesktop>> start(
        std::vector<std::string> program, std::vector<std::string> environment = {});

    AccessibleDesktop(const AccessibleDesktop&) = delete;
    AccessibleDesktop& operator=(const AccessibleDesktop&) = delete;
    ~AccessibleDesktop();

    const XvfbDisplay& display() const { return *xvfb_; }
    std::int32_t programPID() const { return static_cast<std::int32_t>(program_->pid()); }
    // Switches the desktop's accessibility on or off.
    void setEnabled(bool on);

    std::shared_ptr<X11DesktopInspection> desktop;
    std::shared_ptr<AtspiAccessibility> accessibility;

private:
    AccessibleDesktop() = default;

    std::unique_ptr<XvfbDisplay> xvfb_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::optional<QDBusConnection> connection_;
    std::unique_ptr<ChildProcess> program_;
};

// Asks again until the answer holds or the time is up: another program's
// accessibility registers on its own time after it shows its windows.
template <typename Ask, typename Holds>
auto eventually(Ask ask, Holds holds, std::chrono::seconds within = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    auto answer = ask();
    while (!holds(answer) && std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(50);
        answer = ask();
    }
    return answer;
}

} // namespace nemi::test
