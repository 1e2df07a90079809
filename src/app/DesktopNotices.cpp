#include "app/DesktopNotices.h"

#include "platform/linux/X11GlobalHotKeys.h"

#include <QCoreApplication>

namespace nemi {

DesktopNotices::DesktopNotices(const QByteArray& displayName)
    : hotKeys_(X11GlobalHotKeys::open(displayName))
    , links_(SchemeHandlerRegistration::applicationsFolder(), QCoreApplication::applicationFilePath())
{
}

DesktopNotices::~DesktopNotices() = default;

} // namespace nemi
