#include "core/chat/ChatBarNotice.h"

#include "core/agent/AgentFailureText.h"

namespace nemi {

bool ChatBarNotice::takesReply(bool signedIn, ChatBarActivity activity, const std::optional<QString>& reply)
{
    if (activity != ChatBarActivity::failed) {
        return false;
    }
    if (!signedIn || !reply) {
        return true;
    }
    const QString text = reply->trimmed();
    return text.isEmpty() || text == AgentFailureText::signIn() || text == AgentFailureText::cannotReach();
}

} // namespace nemi
