#include "ui/chat/ChatBarSnapshot.h"

#include "core/chat/ChatBarTranscript.h"

#include <algorithm>

namespace nemi {

namespace {

bool isUser(const ChatMessage& message)
{
    return message.role == QLatin1String("user");
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Chat") : title;
}

// A reply left from an earlier chat is not shown in a new, empty chat; a
// reminder is, and so is the reply of a request on its way.
std::optional<QString> visibleReply(const ChatBarSnapshot::Inputs& in, ChatBarActivity activity)
{
    if (!in.reply || in.pending || !in.isDraftChat || isBusy(activity)) {
        return in.reply;
    }
    const std::optional<ChatBarReply> parsed = ChatBarReply::parse(*in.reply);
    return parsed && parsed->isReminder ? in.reply : std::nullopt;
}

std::optional<ChatBarNotice> noticeOf(const ChatBarSnapshot::Inputs& in, ChatBarActivity activity)
{
    if (!in.signedIn) {
        return in.attemptedSignedOutSend || activity == ChatBarActivity::failed
            ? std::optional(ChatBarNotice::signIn())
            : std::nullopt;
    }
    // A run whose link went is held until the service carries it on or it
    // is given up; meanwhile the bar says what holds it.
    if (ChatBarNotice::takesReply(true, activity, in.reply) || (isBusy(activity) && in.linkDown)) {
        return ChatBarNotice::cannotReach(ChatBarNotice::Retry::send);
    }
    if (in.storeFailed) {
        return ChatBarNotice::cannotReach(ChatBarNotice::Retry::reload);
    }
    return std::nullopt;
}

} // namespace

ChatBarSnapshot ChatBarSnapshot::of(const Inputs& in)
{
    ChatBarSnapshot out;
    out.catName = in.catName;
    out.signedIn = in.signedIn;
    out.activity = chatBarActivity(in.agentState);

    // Only the last messages become rows; every message of the person's
    // may echo the pending prompt.
    std::vector<ChatBarRow> messageRows;
    const std::size_t first = in.messages.size() > transcriptLimit ? in.messages.size() - transcriptLimit : 0;
    for (std::size_t index = first; index < in.messages.size(); ++index) {
        const ChatMessage& message = in.messages[index];
        messageRows.push_back({message.id, isUser(message) ? ChatBarRow::Role::you : ChatBarRow::Role::nemi,
            message.text, message.isStreaming, false, false});
    }
    std::vector<EchoedUserMessage> echoed;
    for (const ChatMessage& message : in.messages) {
        if (isUser(message)) {
            echoed.push_back({message.text, message.createdAt});
            out.lastInChat = message.text;
        }
    }
    out.rows = ChatBarTranscript::rows(messageRows, echoed, in.pending, visibleReply(in, out.activity),
        ChatBarNotice::takesReply(in.signedIn, out.activity, in.reply), out.activity, transcriptLimit);

    std::vector<ChatActionEntry> entries;
    entries.reserve(in.actions.size());
    for (auto row = in.actions.rbegin(); row != in.actions.rend(); ++row) {
        entries.push_back({row->tool, row->argsSummary, row->decision, row->time, row->outcome, row->call});
    }
    out.chips = ChatToolChips::chips(entries, in.runClock.startedAt, out.activity, in.now, in.runClock.endedAt);

    if (!in.currentConversationID) {
        out.conversationTitle = QStringLiteral("New chat");
    } else {
        const auto current = std::ranges::find(in.conversations, *in.currentConversationID, &ConversationSummary::id);
        out.conversationTitle = current == in.conversations.end() ? QStringLiteral("Chat") : titleOr(current->title);
    }
    for (std::size_t index = 0; index < std::min(recentLimit, in.conversations.size()); ++index) {
        const ConversationSummary& chat = in.conversations[index];
        out.recent.push_back({chat.id, titleOr(chat.title), in.currentConversationID == chat.id});
    }
    out.notice = noticeOf(in, out.activity);
    return out;
}

} // namespace nemi
