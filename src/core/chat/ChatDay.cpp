#include "core/chat/ChatDay.h"

#include <QList>

#include <algorithm>

namespace nemi {

namespace {

// One piece of a Qt date format: a field ("dddd", "MMMM", "yyyy") or literal
// text (quoted or not).
struct FormatToken {
    QString text;
    bool field = false;
    bool quoted = false;
};

bool isFieldLetter(QChar c)
{
    return c == u'd' || c == u'M' || c == u'y';
}

QList<FormatToken> tokenizeDay(const QString& format)
{
    QList<FormatToken> tokens;
    for (qsizetype index = 0; index < format.size();) {
        const QChar c = format.at(index);
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', index + 1);
            const qsizetype end = close < 0 ? format.size() : close + 1;
            tokens.push_back({format.sliced(index, end - index), false, true});
            index = end;
        } else if (isFieldLetter(c)) {
            qsizetype end = index;
            while (end < format.size() && format.at(end) == c) {
                ++end;
            }
            tokens.push_back({format.sliced(index, end - index), true, false});
            index = end;
        } else {
            tokens.push_back({QString(c), false, false});
            ++index;
        }
    }
    return tokens;
}

// Literal text that separates fields: spaces, punctuation and quoted words
// ("de"); unquoted letters are units that belong to the field before them
// (the "年" after a year).
bool isDaySeparator(const FormatToken& token)
{
    return !token.field && (token.quoted || !token.text.front().isLetter());
}

// Drops the field at index with the units after it and the separators that
// joined it to its neighbour (before it, or after it when it comes first).
void dropField(QList<FormatToken>& tokens, qsizetype index)
{
    qsizetype end = index + 1;
    while (end < tokens.size() && !tokens.at(end).field && !isDaySeparator(tokens.at(end))) {
        ++end;
    }
    qsizetype start = index;
    while (start > 0 && isDaySeparator(tokens.at(start - 1))) {
        --start;
    }
    const bool first = std::none_of(tokens.begin(), tokens.begin() + index, [](const auto& t) { return t.field; });
    if (first) {
        start = index;
        while (end < tokens.size() && isDaySeparator(tokens.at(end))) {
            ++end;
        }
    }
    tokens.remove(start, end - start);
}

void dropFields(QList<FormatToken>& tokens, auto matches)
{
    for (qsizetype index = 0; index < tokens.size();) {
        if (tokens.at(index).field && matches(tokens.at(index).text)) {
            dropField(tokens, index);
            index = 0;
        } else {
            ++index;
        }
    }
}

} // namespace

QString ChatDay::monthDayFormat(const QLocale& locale, bool withYear)
{
    QList<FormatToken> tokens = tokenizeDay(locale.dateFormat(QLocale::LongFormat));
    dropFields(tokens, [](const QString& field) { return field.startsWith(u"ddd"); });
    if (!withYear) {
        dropFields(tokens, [](const QString& field) { return field.startsWith(u'y'); });
    }
    QString format;
    for (const FormatToken& token : tokens) {
        format += token.field && token.text.startsWith(u"MMMM") ? QStringLiteral("MMM") : token.text;
    }
    return format;
}

QString ChatDay::label(const QDateTime& date, const QDateTime& now, const QCalendar& calendar, const QLocale& locale,
    const QTimeZone& zone)
{
    const QDate day = date.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    const qint64 daysAgo = day.daysTo(today);
    if (daysAgo == 0) {
        return QStringLiteral("Today");
    }
    if (daysAgo == 1) {
        return QStringLiteral("Yesterday");
    }
    if (daysAgo >= 2 && daysAgo <= 6) {
        return locale.toString(day, u"dddd", calendar);
    }
    return locale.toString(day, monthDayFormat(locale, day.year(calendar) != today.year(calendar)), calendar);
}

} // namespace nemi
