#pragma once

#include "core/policy/PolicyEngine.h"
#include "core/tools/ToolReply.h"
#include "platform/OpenApps.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace nemi {

// Serves "close_app": which open app a name or an app id means, what must
// not be closed (this program, the file manager, off-limits apps, apps with
// no window on the task bar, unclear or contradictory requests), and asking
// the chosen app to close the ordinary way, then watching it go for a short
// while. It never forces an app to end. The plan is read afresh from the
// open apps each time, so the tool host can ask it while it decides a call
// (the approval card names the app that will really close) and the router
// again when it runs the call.
struct AppQuitter {
    using App = OpenApp;
    // Ready to close that app, or the answer that refuses the call.
    using Plan = std::variant<App, ToolReply>;

    PolicyEngine policy;
    std::function<std::vector<App>()> running;
    // Sends the request to close; whether it was taken.
    std::function<bool(const App&)> terminate;
    std::function<bool(const App&)> isRunning;
    std::int32_t ownPID = 0;
    // Seconds to watch an app go after the request.
    double wait = 3.0;
    // The watch's clock and pause, in seconds.
    std::function<double()> now = steadySeconds;
    std::function<void(double)> sleep = pause;

    // Over the desktop's open apps.
    static AppQuitter over(PolicyEngine policy, OpenApps& apps, std::int32_t ownPID, double wait);
    // The plan of a computer that has no way to close apps.
    static Plan cannotClose();

    Plan plan(std::optional<QString> name, std::optional<QString> bundleID) const;
    ToolReply quit(const App& app) const;

    // The app a name means: one named so exactly (or with that id), else the
    // one regular app whose name holds the name's words in a row.
    static std::optional<App> app(const QString& name, const std::vector<App>& apps);
    // The lower-cased runs of letters and digits of a text.
    static QStringList words(QStringView text);

    static constexpr double poll = 0.1;

private:
    static double steadySeconds();
    static void pause(double seconds);
};

} // namespace nemi
