#include "tools/IconLaunches.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

std::chrono::milliseconds millis(double seconds)
{
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

double seconds(IconLaunches::Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

} // namespace

IconLaunches::IconLaunches(Desktop desktop, Launcher launch, Timers& queue, OnMain onMain)
    : m_desktop(std::move(desktop))
    , m_launch(std::move(launch))
    , m_queue(queue)
    , m_onMain(std::move(onMain))
{
}

IconLaunches::~IconLaunches()
{
    if (m_nextLook) {
        m_queue.cancel(*m_nextLook);
    }
}

IconLaunches::OnMain IconLaunches::guiThread()
{
    return [](std::chrono::milliseconds delay, std::function<void()> work) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            return;
        }
        QMetaObject::invokeMethod(
            app, [app, delay, work = std::move(work)] { QTimer::singleShot(delay, app, work); }, Qt::QueuedConnection);
    };
}

void IconLaunches::add(Launch launch)
{
    m_queue.schedule(std::chrono::milliseconds(0), [this, launch = std::move(launch)]() mutable {
        const bool idle = m_waiting.empty();
        m_waiting.push_back(std::move(launch));
        if (idle) {
            look();
        }
    });
}

void IconLaunches::look()
{
    m_nextLook.reset();
    if (m_waiting.empty()) {
        return;
    }
    const std::optional<DesktopTargets> targets = m_desktop();
    const Icons icons = targets ? targets->icons() : Icons{};
    QSet<QString> shown;
    for (const DesktopTargets::Icon& icon : icons) {
        shown.insert(icon.name);
    }
    const Clock::time_point now = m_queue.now();

    std::vector<Launch> kept;
    for (Launch& launch : m_waiting) {
        if (!targets) {
            m_onMain(std::chrono::milliseconds(0),
                [send = m_launch, flight = launch.flight] { send(flight, IconDestination::away()); });
            continue;
        }
        const double waited = seconds(now - launch.lifted);
        const bool iconGone = !shown.intersects(launch.names) || waited >= finderWait;
        const bool folderShown = !launch.newFolder || shown.contains(QFileInfo(*launch.newFolder).fileName())
            || waited >= folderWait;
        if (!iconGone || !folderShown) {
            kept.push_back(std::move(launch));
            continue;
        }
        const Clock::time_point departure
            = m_lastSent ? std::max(now, *m_lastSent + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(launch.spacing)))
                         : now;
        m_lastSent = departure;
        const IconDestination to = launch.destination ? launch.destination(*targets, icons) : IconDestination::away();
        m_onMain(std::chrono::ceil<std::chrono::milliseconds>(departure - now),
            [send = m_launch, flight = launch.flight, to] { send(flight, to); });
    }
    m_waiting = std::move(kept);
    if (!m_waiting.empty()) {
        m_nextLook = m_queue.schedule(millis(poll), [this] { look(); });
    }
}

} // namespace nemi
