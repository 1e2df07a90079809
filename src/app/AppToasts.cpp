#include "app/AppToasts.h"

#include "platform/Compositor.h"

#include <QCursor>

namespace nemi {

AppToasts::AppToasts(Parts parts)
    : center_(parts.timers, std::move(parts.screenReaderRunning))
    , floating_(parts.design, [] { return QCursor::pos(); },
          [compositor = parts.compositor] { return compositor && compositor->isRunning(); })
{
}

} // namespace nemi
