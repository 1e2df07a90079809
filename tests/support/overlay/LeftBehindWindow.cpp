#include "support/overlay/LeftBehindWindow.h"

#include "support/overlay/X11Session.h"
#include "support/platform/ChildProcess.h"

#include <csignal>
#include <string>

namespace nemi::test {

Result<std::unique_ptr<LeftBehindWindow>> LeftBehindWindow::show(const std::string& fixture, const QString& displayName)
{
    auto started = ChildProcess::startReporting({fixture, "{fd}", "--left-behind"}, environmentOnDisplay(displayName));
    if (!started) {
        return std::unexpected(started.error());
    }
    const auto ended = static_cast<std::int32_t>((*started)->pid());
    // The child reports its own id.
    const pid_t holder = std::stoi((*started)->report());
    started->reset();
    return std::unique_ptr<LeftBehindWindow>(new LeftBehindWindow(ended, holder));
}

LeftBehindWindow::LeftBehindWindow(std::int32_t ended, pid_t holder)
    : ended_(ended)
    , holder_(holder)
{
}

LeftBehindWindow::~LeftBehindWindow()
{
    // Not this process's child: init collects it.
    ::kill(holder_, SIGKILL);
}

} // namespace nemi::test
