#include "platform/linux/X11Display.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace nemi::x11 {

namespace {

QNativeInterface::QX11Application* qtX11()
{
    // A QCoreApplication is no QGuiApplication: qGuiApp would be a bad cast then.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

} // namespace

Display* display()
{
    auto* app = qtX11();
    return app ? app->display() : nullptr;
}

xcb_connection_t* xcbConnection()
{
    auto* app = qtX11();
    return app ? app->connection() : nullptr;
}

QByteArray displayName()
{
    Display* qt = display();
    return qt ? QByteArray(DisplayString(qt)) : QByteArray();
}

QString notOnX11()
{
    return QStringLiteral("Qt does not draw on an X11 display");
}

Result<Display*> openConnection()
{
    Display* qtDisplay = display();
    if (!qtDisplay) {
        return failure(notOnX11());
    }
    if (Display* own = XOpenDisplay(DisplayString(qtDisplay))) {
        return own;
    }
    return failure(QStringLiteral("the display \"%1\" refused another connection")
                       .arg(QString::fromLocal8Bit(DisplayString(qtDisplay))));
}

} // namespace nemi::x11
