#include "model/HomeTab.h"

namespace nemi {

QString rawValue(HomeTab tab)
{
    switch (tab) {
    case HomeTab::chats:
        return QStringLiteral("Chats");
    case HomeTab::cats:
        return QStringLiteral("Cats");
    case HomeTab::create:
        return QStringLiteral("Create");
    case HomeTab::settings:
        return QStringLiteral("Settings");
    }
    return {};
}

} // namespace nemi
