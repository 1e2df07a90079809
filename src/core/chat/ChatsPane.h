#pragma once

#include "core/chat/ChatMessage.h"
#include "core/protocol/Conversation.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// What the Chats tab's pane shows, decided from the sign-in state, the chat
// store and the agent: the content under the header, the notice over the
// composer and the control beside its field. Pure; the pane passes every
// fact in on each redraw.
struct ChatsPane {
    enum class Content { signedOut, opening, loadError, thinking, transcript, welcome };
    enum class Notice { none, sendFailed, loadFailed };
    enum class Control { stop, signIn, send };

    struct Inputs {
        bool signedIn = false;
        bool loadingConversation = false;
        // The store has a load error.
        bool loadError = false;
        bool chatOpen = false;
        bool hasMessages = false;
        bool agentBusy = false;
        // The composer's: a send was refused or the run failed.
        bool sendFailed = false;
        // The composer's: the load error's notice was closed.
        bool noticeDismissed = false;
    };

    // The one text of every failure the pane reports.
    static QString unreachableText() { return QStringLiteral("Can't reach Nemi right now. Try again in a moment?"); }
    static constexpr int announcedGraphemes = 140;

    // First match wins: signed out, opening, the full-size load error, the
    // agent thinking before any message, the transcript, the welcome.
    static Content content(const Inputs& in);
    // A failed send, else a load error not shown full-size nor closed.
    static Notice notice(const Inputs& in);
    static Control control(const Inputs& in);

    // "New chat" with no chat open; the chat's title, or "Chat" for an empty
    // or unknown one.
    static QString title(const std::optional<QString>& open, const std::optional<ConversationSummary>& summary);
    // The chat's time as the locale writes an abbreviated date and a time
    // to the minute; without a chat in the list, "Ask <cat> anything.".
    static QString subtitle(
        const std::optional<ConversationSummary>& summary, const QString& catName, const QLocale& locale);
    // The chat in the list, if it is there.
    static std::optional<ConversationSummary> summaryOf(
        const std::vector<ConversationSummary>& list, const std::optional<QString>& open);

    // The last message is a finished answer (not the person's).
    static bool streamingFinished(const std::vector<ChatMessage>& messages);
    // The typing row: the agent is busy and the person spoke last.
    static bool showsTyping(bool agentBusy, const std::vector<ChatMessage>& messages);
    // What a screen reader hears of a finished answer; none for an empty one.
    static std::optional<QString> announcement(const QString& catName, const QString& answer);
    // The text the up arrow recalls: the person's last message.
    static std::optional<QString> lastUserPrompt(const std::vector<ChatMessage>& messages);
};

} // namespace nemi
