#include "core/chat/ChatsPane.h"

#include "core/text/Graphemes.h"

#include <QRegularExpression>

#include <algorithm>

namespace nemi {

namespace {

const QString userRole = QStringLiteral("user");

// The locale's long date without its weekday and with its month cut short:
// "Dec 15, 2026", "15 Dec 2026", "15. Dez. 2026".
QString abbreviatedDate(const QDate& date, const QLocale& locale)
{
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*|[,.]?\\s*d{4}"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format.trimmed());
}

// The locale's short time, to the minute: some locales' short times keep
// the seconds.
QString timeToTheMinute(const QTime& time, const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[:.]ss"));
    return locale.toString(time, locale.timeFormat(QLocale::ShortFormat).remove(seconds));
}

} // namespace

ChatsPane::Content ChatsPane::content(const Inputs& in)
{
    if (!in.signedIn) {
        return Content::signedOut;
    }
    if (in.loadingConversation && !in.hasMessages) {
        return Content::opening;
    }
    if (in.loadError && in.chatOpen && !in.hasMessages) {
        return Content::loadError;
    }
    if (!in.hasMessages && in.agentBusy) {
        return Content::thinking;
    }
    if (in.hasMessages) {
        return Content::transcript;
    }
    return Content::welcome;
}

ChatsPane::Notice ChatsPane::notice(const Inputs& in)
{
    if (!in.signedIn) {
        return Notice::none;
    }
    if (in.sendFailed) {
        return Notice::sendFailed;
    }
    // With an open chat and nothing to show, the error fills the pane instead.
    if (in.loadError && !in.noticeDismissed && !(in.chatOpen && !in.hasMessages)) {
        return Notice::loadFailed;
    }
    return Notice::none;
}

ChatsPane::Control ChatsPane::control(const Inputs& in)
{
    if (in.agentBusy) {
        return Control::stop;
    }
    return in.signedIn ? Control::send : Control::signIn;
}

QString ChatsPane::title(const std::optional<QString>& open, const std::optional<ConversationSummary>& summary)
{
    if (!open) {
        return QStringLiteral("New chat");
    }
    if (summary && !summary->title.isEmpty()) {
        return summary->title;
    }
    return QStringLiteral("Chat");
}

QString ChatsPane::subtitle(const std::optional<ConversationSummary>& summary, const QString& catName, const QLocale& locale)
{
    if (!summary) {
        return QStringLiteral("Ask ") + catName + QStringLiteral(" anything.");
    }
    const QDateTime local = summary->updatedAt.toLocalTime();
    return abbreviatedDate(local.date(), locale) + QStringLiteral(", ") + timeToTheMinute(local.time(), locale);
}

std::optional<ConversationSummary> ChatsPane::summaryOf(
    const std::vector<ConversationSummary>& list, const std::optional<QString>& open)
{
    if (!open) {
        return std::nullopt;
    }
    const auto found = std::ranges::find(list, *open, &ConversationSummary::id);
    return found == list.end() ? std::nullopt : std::optional<ConversationSummary>(*found);
}

bool ChatsPane::streamingFinished(const std::vector<ChatMessage>& messages)
{
    return !messages.empty() && messages.back().role != userRole && !messages.back().isStreaming;
}

bool ChatsPane::showsTyping(bool agentBusy, const std::vector<ChatMessage>& messages)
{
    return agentBusy && !messages.empty() && messages.back().role == userRole;
}

std::optional<QString> ChatsPane::announcement(const QString& catName, const QString& answer)
{
    if (answer.isEmpty()) {
        return std::nullopt;
    }
    return catName + QStringLiteral(" replied. ") + leadingGraphemes(answer, announcedGraphemes);
}

std::optional<QString> ChatsPane::lastUserPrompt(const std::vector<ChatMessage>& messages)
{
    const auto found = std::ranges::find(messages.rbegin(), messages.rend(), userRole, &ChatMessage::role);
    return found == messages.rend() ? std::nullopt : std::optional<QString>(found->text);
}

} // namespace nemi
