#include "core/chat/ChatDeleteCopy.h"

namespace nemi {

QString ChatDeleteCopy::toast(qsizetype count)
{
    if (count == 1) {
        return QStringLiteral("Chat deleted.");
    }
    return QString::number(count) + QStringLiteral(" chats deleted.");
}

} // namespace nemi
