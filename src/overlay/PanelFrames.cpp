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

std::vector<Rect> ownWorkWindowFrames()
{
    std::vector<Rect> frames;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return frames;
    }
    const double flip = ScreenMapping::primaryHeight();
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (!window->isVisible() || type == Qt::Popup || type == Qt::ToolTip
            || window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)
            || dynamic_cast<const OverlayWindow*>(window)) {
            continue;
        }
        frames.push_back(ScreenMapping::toDesktop(window->frameGeometry(), flip));
    }
    return frames;
}

} // namespace nemi
