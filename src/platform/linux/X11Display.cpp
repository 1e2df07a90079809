#include "platform/linux/X11Display.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace nemi::x11 {

Display* display()
{
    // A QCoreApplication is no QGuiApplication: qGuiApp would be a bad cast then.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* app = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->display() : nullptr;
}

QByteArray displayName()
{
    Display* qt = display();
    return qt ? QByteArray(DisplayString(qt)) : QByteArray();
}

Display* openConnection()
{
    Display* qtDisplay = display();
    return qtDisplay ? XOpenDisplay(DisplayString(qtDisplay)) : nullptr;
}

} // namespace nemi::x11
