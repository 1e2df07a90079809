#include "core/chat/ChatTranscript.h"

#include "core/chat/ChatDay.h"

#include <optional>

namespace nemi {

QString ChatRow::id() const
{
    if (const auto* day = std::get_if<Day>(&value)) {
        return QStringLiteral("day-") + day->label;
    }
    return std::get<ChatMessage>(value).id;
}

std::vector<ChatRow> ChatTranscript::rows(const std::vector<ChatMessage>& messages, const QDateTime& now,
    const QCalendar& calendar, const QLocale& locale, const QTimeZone& zone)
{
    std::vector<ChatRow> rows;
    std::optional<QDate> lastDay;
    for (const ChatMessage& message : messages) {
        const QDate day = message.createdAt.toTimeZone(zone).date();
        if (day != lastDay) {
            rows.push_back({ChatRow::Day{ChatDay::label(message.createdAt, now, calendar, locale, zone)}});
            lastDay = day;
        }
        rows.push_back({message});
    }
    return rows;
}

} // namespace nemi
