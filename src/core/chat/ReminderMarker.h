#pragma once

#include <QString>

namespace nemi {

// A reminder reaches the agent's reply with U+2063 (invisible separator) in
// front, so the chat bar tells it from an answer.
inline constexpr QChar reminderMarker = u'\u2063';

inline QString markedReminder(const QString& text)
{
    return reminderMarker + text;
}

// The text as a person reads it: without any marker.
inline QString withoutReminderMarker(QString text)
{
    return text.remove(reminderMarker);
}

} // namespace nemi
