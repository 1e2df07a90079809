// nemi-screen [X,Y ...]: what computer use reads of this X desktop: the
// displays, the windows front to back, and the app that owns the window a
// click at each given point (global points, y down) would reach.

#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/X11DesktopInspection.h"
#include "system/SystemDesktop.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

using namespace nemi;

std::optional<GlobalPoint> parsePoint(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool xOk = false;
    bool yOk = false;
    const double x = parts.value(0).toDouble(&xOk);
    const double y = parts.value(1).toDouble(&yOk);
    return parts.size() == 2 && xOk && yOk ? std::optional(GlobalPoint{x, y}) : std::nullopt;
}

QString describe(const std::optional<AppContext>& app, const SystemDesktop& desktop)
{
    if (!app) {
        return QStringLiteral("no app");
    }
    return QStringLiteral("%1, pid %2, app id %3")
        .arg(desktop.appName(*app).value_or(QStringLiteral("unnamed")))
        .arg(app->pid.value_or(0))
        .arg(app->bundleID.value_or(QStringLiteral("none")));
}

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<GlobalPoint> points;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        const std::optional<GlobalPoint> point = parsePoint(argument);
        if (!point) {
            std::fprintf(stderr, "Usage: nemi-screen [X,Y ...]\n");
            return 2;
        }
        points.push_back(*point);
    }
    LinuxWorkspace workspace;
    std::shared_ptr<DesktopInspection> inspection = X11DesktopInspection::open(qgetenv("DISPLAY"), &workspace);
    if (!inspection) {
        std::fprintf(stderr, "nemi-screen: the X display cannot be reached.\n");
        return 1;
    }
    const SystemDesktop desktop(inspection);

    print(QStringLiteral("displays:"));
    for (const DisplayInfo& d : desktop.displays()) {
        print(QStringLiteral("  %1: %2 x %3 at (%4, %5), scale %6%7")
                  .arg(d.display)
                  .arg(d.pointsWidth)
                  .arg(d.pointsHeight)
                  .arg(d.originX)
                  .arg(d.originY)
                  .arg(d.scale)
                  .arg(d.main ? QStringLiteral(", main") : QString()));
    }
    print(QStringLiteral("windows, front to back:"));
    for (const WindowEntry& w : desktop.windowList()) {
        print(QStringLiteral("  0x%1: %2, pid %3, %4 x %5 at (%6, %7), alpha %8, layer %9")
                  .arg(QString::number(w.number, 16))
                  .arg(w.ownerName.isEmpty() ? QStringLiteral("unnamed") : w.ownerName)
                  .arg(w.pid)
                  .arg(w.bounds.w)
                  .arg(w.bounds.h)
                  .arg(w.bounds.x)
                  .arg(w.bounds.y)
                  .arg(w.alpha)
                  .arg(w.layer));
    }
    print(QStringLiteral("in front: %1").arg(describe(desktop.frontmost(), desktop)));
    const std::vector<std::optional<AppContext>> owners = desktop.owners(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        print(QStringLiteral("(%1, %2): %3").arg(points[i].x).arg(points[i].y).arg(describe(owners[i], desktop)));
    }
    return 0;
}
