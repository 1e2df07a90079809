#pragma once

#include <QString>

namespace nemi {

// The agent session's own replies when a task cannot start; the chat surfaces
// recognise them and show a notice in their place.
struct AgentFailureText {
    static QString signIn() { return QStringLiteral("Sign in to chat with Nemi."); }
    static QString cannotReach() { return QStringLiteral("Can't reach Nemi right now. Try again in a moment?"); }
};

} // namespace nemi
