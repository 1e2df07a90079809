#include "core/chat/ChatBarInput.h"

namespace nemi {

std::optional<QString> ChatBarInput::sendable(const QString& draft)
{
    QString text = draft.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

QString ChatBarInput::placeholder(const QString& catName, bool signedIn, bool busy)
{
    if (!signedIn) {
        return QStringLiteral("Sign in to chat.");
    }
    if (busy) {
        return QStringLiteral("Working on it. Stop me first.");
    }
    return QStringLiteral("Ask ") + catName + QStringLiteral(" anything…");
}

} // namespace nemi
