#include "ui/design/NemiKeyPanel.h"

#include "platform/linux/X11Input.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace nemi {

NemiKeyPanel::NemiKeyPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool NemiKeyPanel::event(QEvent* event)
{
    // The window is made late (after the attributes that shape it); its
    // presses are watched from the first showing.
    if (event->type() == QEvent::Show && !watching_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watching_ = true;
    }
    return QWidget::event(event);
}

bool NemiKeyPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress && !isActiveWindow()) {
        QWindow* holder = QGuiApplication::focusWindow();
        before_ = holder != windowHandle() ? holder : nullptr;
        otherBefore_.reset();
        if (const std::optional<unsigned long> focus = x11::keyboardFocus(); !before_ && focus != winId()) {
            otherBefore_ = focus;
        }
        x11::activateForPress(winId(), static_cast<std::uint32_t>(static_cast<QMouseEvent*>(event)->timestamp()));
    }
    return QWidget::eventFilter(watched, event);
}

void NemiKeyPanel::handBackKeyboard()
{
    QWindow* holder = std::exchange(before_, nullptr);
    const std::optional<unsigned long> other = std::exchange(otherBefore_, std::nullopt);
    // The click's focus change may not have been heard of yet: the holder
    // still reads as focused then. Any other window means the person went on
    // elsewhere.
    QWindow* focused = QGuiApplication::focusWindow();
    if (holder && holder->isVisible() && (focused == windowHandle() || focused == holder)) {
        holder->requestActivate();
    } else if (other && x11::keyboardFocus() == winId()) {
        x11::giveKeyboardBack(*other);
    }
}

} // namespace nemi
