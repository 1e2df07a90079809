#include "overlay/PanelFrames.h"

#include "overlay/OverlayWindow.h"
#include "overlay/ScreenMapping.h"

#include <QApplication>
#include <QWidget>

namespace nemi {

std::vector<Rect> ownPanelFrames()
{
    std::vector<Rect> frames;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return frames;
    }
    const double flip = ScreenMapping::primaryHeight();
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Tool && !dynamic_cast<const OverlayWindow*>(window)) {
            frames.push_back(ScreenMapping::toDesktop(window->frameGeometry(), flip));
        }
    }
    return frames;
}

namespace {

// The dynamic property that names a work window.
constexpr const char* workWindowProperty = "nemiWorkWindow";

} // namespace

void markWorkWindow(QWidget& window)
{
    window.setProperty(workWindowProperty, true);
}

std::vector<Rect> ownWorkWindowFrames()
{
    std::vector<Rect> frames;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return frames;
    }
    const double flip = ScreenMapping::primaryHeight();
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->property(workWindowProperty).toBool()) {
            frames.push_back(ScreenMapping::toDesktop(window->frameGeometry(), flip));
        }
    }
    return frames;
}

} // namespace nemi
