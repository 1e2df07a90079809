#pragma once

#include "core/overlay/IconDestination.h"
#include "platform/Timers.h"
#include "system/DesktopTargets.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace nemi {

// When the file icons the cat lifted fly off. A flight waits until the
// desktop no longer shows the moved file's own icon (or gives up), and a
// flight into a folder the tool has just made waits a little for that
// folder's icon, so it has somewhere to land; each leaves at least its
// spacing after the one before. It looks at the desktop every 0.06 s while
// flights wait, on its own timers' thread; the flights leave on the GUI
// thread.
class IconLaunches {
public:
    using Clock = std::chrono::steady_clock;
    using Icons = std::vector<DesktopTargets::Icon>;
    // Where the icon goes, worked out when it leaves from the icons shown then.
    using Destination = std::function<IconDestination(const DesktopTargets&, const Icons&)>;

    // One lifted icon waiting to fly.
    struct Launch {
        int flight = 0;
        // The names the file's icon may be shown by; it waits while one is.
        QSet<QString> names;
        // Every wait is counted from here (the tools take it once the file
        // has moved).
        Clock::time_point lifted;
        // A folder the tool made on the desktop; it waits for its icon.
        std::optional<QString> newFolder;
        // The least time after the flight before, in seconds.
        double spacing = 0.2;
        Destination destination;
    };

    // The desktop now; none once the router is gone.
    using Desktop = std::function<std::optional<DesktopTargets>()>;
    // Flies a lifted icon; called on the GUI thread.
    using Launcher = std::function<void(int flight, const IconDestination& to)>;
    // Runs work on the GUI thread after the delay.
    using OnMain = std::function<void(std::chrono::milliseconds delay, std::function<void()> work)>;

    static constexpr double finderWait = 2.0; // longest wait for the file's icon to go
    static constexpr double folderWait = 1.0; // longest wait for a new folder's icon
    static constexpr double poll = 0.06;

    // `queue` runs all of its work and outlives it.
    IconLaunches(Desktop desktop, Launcher launch, Timers& queue, OnMain onMain);
    IconLaunches(const IconLaunches&) = delete;
    IconLaunches& operator=(const IconLaunches&) = delete;
    ~IconLaunches();

    // The application's GUI thread, through its event loop.
    static OnMain guiThread();

    // Queues a flight and returns at once; any thread.
    void add(Launch launch);
    // The clock `lifted` is read from.
    Clock::time_point now() const { return m_queue.now(); }

private:
    // On the queue only.
    void look();

    Desktop m_desktop;
    Launcher m_launch;
    Timers& m_queue;
    OnMain m_onMain;
    // Touched on the queue only.
    std::vector<Launch> m_waiting;
    std::optional<Clock::time_point> m_lastSent;
    std::optional<Timers::Token> m_nextLook;
};

} // namespace nemi
