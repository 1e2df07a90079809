#include "overlay/ScreenChanges.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace nemi {

ScreenChanges::ScreenChanges(std::function<void()> changed)
    : changed_(std::move(changed))
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        return;
    }
    connect(app, &QGuiApplication::screenAdded, this, &ScreenChanges::note);
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenChanges::note);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenChanges::note);
}

void ScreenChanges::watchScreens()
{
    for (QScreen* screen : QGuiApplication::screens()) {
        connect(screen, &QScreen::geometryChanged, this, &ScreenChanges::note, Qt::UniqueConnection);
        connect(screen, &QScreen::availableGeometryChanged, this, &ScreenChanges::note, Qt::UniqueConnection);
    }
}

void ScreenChanges::note()
{
    if (pending_) {
        return;
    }
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        changed_();
    });
}

} // namespace nemi
