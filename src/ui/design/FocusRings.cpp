#include "ui/design/FocusRings.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace nemi {

FocusRings::FocusRings()
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

bool FocusRings::shown(const QWidget& control)
{
    return control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool FocusRings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        return false;
    }
    QWidget* window = widget->window();
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    // A ring already drawn goes even when the click moves no focus; some
    // controls draw the ring of a focused part of theirs.
    if (QWidget* focused = window->focusWidget()) {
        focused->update();
        if (QWidget* holder = focused->parentWidget()) {
            holder->update();
        }
    }
    return false;
}

} // namespace nemi
