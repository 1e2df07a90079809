#include "core/design/NemiToastMessage.h"

namespace nemi {

QString NemiToastMessage::announcement() const
{
    if (!actionTitle) {
        return text;
    }
    return text + u' ' + *actionTitle + QStringLiteral(" available.");
}

double toastDisplaySeconds(bool hasActionTitle, bool screenReaderRunning)
{
    if (hasActionTitle) {
        return screenReaderRunning ? 20 : 6;
    }
    return screenReaderRunning ? 8 : 3.5;
}

} // namespace nemi
