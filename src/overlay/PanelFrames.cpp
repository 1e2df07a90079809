#include "overlay/PanelFrames.h"

#include "overlay/OverlayWindow.h"
#include "overlay/ScreenMapping.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace nemi {

namespace {

// The dynamic property that names a work window.
constexpr const char* workWindowProperty = "nemiWorkWindow";

// The app's visible top-level widgets, found through its windows:
// QApplication::topLevelWidgets() walks every widget of the process, and a
// long answer in the Chats tab has thousands, where this is asked every frame.
std::vector<const QWidget*> shownWindows()
{
    std::vector<const QWidget*> shown;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return shown;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) {
            continue;
        }
        if (const QWidget* widget = QWidget::find(window->winId()); widget && widget->isVisible()) {
            shown.push_back(widget);
        }
    }
    return shown;
}

} // namespace

std::vector<Rect> ownPanelFrames()
{
    std::vector<Rect> frames;
    const double flip = ScreenMapping::primaryHeight();
    for (const QWidget* window : shownWindows()) {
        if (window->windowType() == Qt::Tool && !dynamic_cast<const OverlayWindow*>(window)) {
            frames.push_back(ScreenMapping::toDesktop(window->frameGeometry(), flip));
        }
    }
    return frames;
}

void markWorkWindow(QWidget& window)
{
    window.setProperty(workWindowProperty, true);
}

std::vector<Rect> ownWorkWindowFrames()
{
    std::vector<Rect> frames;
    const double flip = ScreenMapping::primaryHeight();
    for (const QWidget* window : shownWindows()) {
        if (window->property(workWindowProperty).toBool()) {
            frames.push_back(ScreenMapping::toDesktop(window->frameGeometry(), flip));
        }
    }
    return frames;
}

} // namespace nemi
