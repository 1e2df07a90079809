#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace nemi {

// The label of a day separator in a transcript and of the chat list's dates.
struct ChatDay {
    // "Today", "Yesterday", the weekday within the last week, else the short
    // month and day ("Mar 4"), with the year when it is not this year's.
    // Days are counted in the given calendar and time zone (the caller passes
    // the system's); names are the locale's.
    static QString label(const QDateTime& date, const QDateTime& now, const QCalendar& calendar, const QLocale& locale,
        const QTimeZone& zone);

    // The locale's date format without its weekday, with short month names,
    // and without the year unless asked for ("MMM d" and "MMM d, yyyy" in
    // English).
    static QString monthDayFormat(const QLocale& locale, bool withYear);
};

} // namespace nemi
