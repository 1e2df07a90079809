#include "support/overlay/XvfbDisplay.h"

#include <string>
#include <vector>

namespace nemi::test {

Result<std::unique_ptr<XvfbDisplay>> XvfbDisplay::start(int width, int height)
{
    // Xvfb writes its display number and a newline once it accepts clients.
    std::vector<std::string> args{"Xvfb", "-displayfd", "{fd}", "-screen", "0",
        std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"};
    if (const QByteArray asked = qgetenv(askedDisplayVariable); !asked.isEmpty()) {
        args.insert(args.begin() + 1, asked.toStdString());
    }
    auto server = ChildProcess::startReporting(std::move(args));
    if (!server) {
        return std::unexpected(server.error());
    }
    return std::unique_ptr<XvfbDisplay>(new XvfbDisplay(std::move(*server)));
}

XvfbDisplay::XvfbDisplay(std::unique_ptr<ChildProcess> server)
    : server_(std::move(server))
    , name_(QStringLiteral(":") + QString::fromStdString(server_->report()))
{
}

} // namespace nemi::test
