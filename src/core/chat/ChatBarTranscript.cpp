#include "core/chat/ChatBarTranscript.h"

#include "core/chat/ReminderMarker.h"
#include "core/text/Graphemes.h"

#include <algorithm>

namespace nemi {

namespace {

bool isEchoed(const ChatBarPending& pending, const std::vector<EchoedUserMessage>& echoedUsers)
{
    const QDateTime earliest = pending.sentAt.addMSecs(-ChatBarTranscript::echoLeewayMilliseconds);
    return std::ranges::any_of(echoedUsers,
        [&](const EchoedUserMessage& user) { return user.text == pending.text && user.at >= earliest; });
}

bool repeatsAgentRow(const std::vector<ChatBarRow>& rows, const QString& text)
{
    return std::ranges::any_of(
        rows, [&](const ChatBarRow& row) { return row.role == ChatBarRow::Role::nemi && row.text.trimmed() == text; });
}

bool takesReplyRow(const std::vector<ChatBarRow>& rows, const ChatBarReply& reply, ChatBarActivity activity)
{
    if (reply.isReminder || rows.empty()) {
        return true;
    }
    const bool finished = activity == ChatBarActivity::done || activity == ChatBarActivity::failed;
    return finished && rows.back().role == ChatBarRow::Role::you;
}

bool awaitsAgentText(const std::vector<ChatBarRow>& rows)
{
    if (rows.empty()) {
        return true;
    }
    const ChatBarRow& last = rows.back();
    return last.role == ChatBarRow::Role::you || last.text.isEmpty();
}

} // namespace

std::optional<ChatBarReply> ChatBarReply::parse(const QString& reply)
{
    QString text = reply.trimmed();
    bool isReminder = false;
    if (text.startsWith(reminderMarker)) {
        text = text.sliced(1).trimmed();
        isReminder = true;
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return ChatBarReply{text, isReminder};
}

std::optional<QString> ChatBarReply::spoken(const std::optional<QString>& reply)
{
    const std::optional<ChatBarReply> parsed = parse(reply.value_or(QString()));
    if (!parsed) {
        return std::nullopt;
    }
    return leadingGraphemes(parsed->text, spokenLimit);
}

std::vector<ChatBarRow> ChatBarTranscript::rows(const std::vector<ChatBarRow>& messages,
    const std::vector<EchoedUserMessage>& echoedUsers, const std::optional<ChatBarPending>& pending,
    const std::optional<QString>& reply, bool replyIsNotice, ChatBarActivity activity, std::size_t limit)
{
    std::vector<ChatBarRow> rows(messages.end() - std::min(limit, messages.size()), messages.end());
    using Role = ChatBarRow::Role;
    if (pending && !isEchoed(*pending, echoedUsers)) {
        rows.push_back({QStringLiteral("pending"), Role::you, pending->text});
    }
    const auto parsed = replyIsNotice || !reply ? std::nullopt : ChatBarReply::parse(*reply);
    if (parsed && !repeatsAgentRow(rows, parsed->text) && takesReplyRow(rows, *parsed, activity)) {
        rows.push_back({QStringLiteral("reply"), Role::nemi, parsed->text, isBusy(activity), parsed->isReminder});
    }
    if (isBusy(activity) && awaitsAgentText(rows)) {
        rows.push_back({QStringLiteral("typing"), Role::nemi, {}, false, false, true});
    }
    return rows;
}

std::vector<ChatBarRow> ChatBarCard::rows(const std::vector<ChatBarRow>& rows, bool expanded, bool busy)
{
    if ((!expanded && !busy) || rows.empty()) {
        return {};
    }
    if (rows.back().isReminder) {
        return {rows.back()};
    }
    const auto lastYou = std::ranges::find(rows.rbegin(), rows.rend(), ChatBarRow::Role::you, &ChatBarRow::role);
    return std::vector<ChatBarRow>(lastYou == rows.rend() ? rows.begin() : std::prev(lastYou.base()), rows.end());
}

std::optional<QString> ChatBarCard::lastReply(const std::vector<ChatBarRow>& rows)
{
    const auto found = std::ranges::find_if(rows.rbegin(), rows.rend(), [](const ChatBarRow& row) {
        return row.role == ChatBarRow::Role::nemi && !row.isTyping && !row.text.isEmpty();
    });
    if (found == rows.rend()) {
        return std::nullopt;
    }
    return found->text;
}

} // namespace nemi
