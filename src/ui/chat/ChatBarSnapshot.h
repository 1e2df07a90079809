#pragma once

#include "core/chat/ChatBarActivity.h"
#include "core/chat/ChatBarNotice.h"
#include "core/chat/ChatBarRow.h"
#include "core/chat/ChatMessage.h"
#include "core/chat/ChatToolChips.h"
#include "core/geometry/AnimationName.h"
#include "core/protocol/Conversation.h"
#include "core/tools/ActionLogEntry.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// A chat in the bar's menu of recent chats.
struct ChatBarConversationItem {
    QString id;
    // "Chat" for a chat without a title.
    QString title;
    // The chat open in the bar carries a check mark.
    bool isCurrent = false;

    bool operator==(const ChatBarConversationItem&) const = default;
};

// What the chat bar shows, made afresh from the app's state for every
// change: plain values, never changed once made.
struct ChatBarSnapshot {
    QString catName;
    bool signedIn = false;
    ChatBarActivity activity = ChatBarActivity::idle;
    // The transcript before the card picks its rows.
    std::vector<ChatBarRow> rows;
    std::vector<ChatToolChip> chips;
    // "New chat" or "Chat" for a chat without one.
    QString conversationTitle;
    // At most 8, in the store's order.
    std::vector<ChatBarConversationItem> recent;
    // Before the surface drops one the person dismissed.
    std::optional<ChatBarNotice> notice;
    // The open chat's last message of the person's, for the Up-arrow recall.
    std::optional<QString> lastInChat;

    bool operator==(const ChatBarSnapshot&) const = default;

    // What a snapshot is made from; everything is read, nothing kept.
    struct Inputs {
        QString catName;
        bool signedIn = false;
        std::optional<AnimationName> agentState;
        std::optional<QString> reply;
        // The open chat's messages, oldest first.
        const std::vector<ChatMessage>& messages;
        std::optional<QString> currentConversationID;
        const std::vector<ConversationSummary>& conversations;
        bool isDraftChat = false;
        bool storeFailed = false;
        // The agent's link to the service went and has not opened since.
        bool linkDown = false;
        // The action log, newest first.
        const std::vector<ActionLogEntry>& actions;
        std::optional<ChatBarPending> pending;
        bool attemptedSignedOutSend = false;
        ChatRunClock runClock;
        QDateTime now;
    };

    static constexpr std::size_t transcriptLimit = 6;
    static constexpr std::size_t recentLimit = 8;

    static ChatBarSnapshot of(const Inputs& in);
};

} // namespace nemi
