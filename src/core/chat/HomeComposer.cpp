#include "core/chat/HomeComposer.h"

#include "core/agent/AgentFailureText.h"

namespace nemi {

bool HomeComposer::canSend(bool signedIn, bool busy, const QString& text)
{
    return signedIn && !busy && !text.trimmed().isEmpty();
}

QString HomeComposer::placeholder(const QString& catName, bool signedIn, bool busy)
{
    if (!signedIn) {
        return AgentFailureText::signIn();
    }
    if (busy) {
        return catName + QStringLiteral(" is working… Stop to ask something else.");
    }
    return QStringLiteral("Message ") + catName + u'…';
}

} // namespace nemi
