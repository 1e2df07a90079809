#pragma once

#include "core/chat/ChatBarActivity.h"

#include <QString>

#include <optional>

namespace nemi {

// The notice pill the chat bar shows in place of a reply: Nemi could not be
// reached (its Retry sends the last prompt again or reloads the chats), or the
// user must sign in.
struct ChatBarNotice {
    enum class Retry { send, reload };

    static ChatBarNotice cannotReach(Retry retry) { return {retry}; }
    static ChatBarNotice signIn() { return {std::nullopt}; }

    // What Retry does when Nemi could not be reached; none for sign in.
    std::optional<Retry> retry;

    bool isSignIn() const { return !retry.has_value(); }

    // Whether a failed run is shown as a notice instead of its reply: always
    // when signed out, and when the reply is empty or one of the session's own
    // failure texts.
    static bool takesReply(bool signedIn, ChatBarActivity activity, const std::optional<QString>& reply);

    bool operator==(const ChatBarNotice&) const = default;
};

} // namespace nemi
