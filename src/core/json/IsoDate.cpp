#include "core/json/IsoDate.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace nemi {

QString IsoDate::trimmingFraction(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0 || !text.left(dot).contains(QLatin1Char('T'))) {
        return text;
    }
    qsizetype end = dot + 1;
    while (end < text.size() && text.at(end).isNumber()) {
        ++end;
    }
    if (end == dot + 1) {
        return text;
    }
    const QString run = text.mid(dot + 1, end - dot - 1);
    return text.left(dot) + QLatin1Char('.') + (run + QStringLiteral("000")).left(3) + text.mid(end);
}

std::optional<QDateTime> IsoDate::parse(const QString& text)
{
    // Only ASCII digits count: a fraction of other numerals survives trimming
    // but is no date.
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})"
        "(?:\\.([0-9]{3}))?(Z|[+-][0-9]{2}:[0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(trimmingFraction(text));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), match.captured(7).isEmpty() ? 0 : number(7));
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    const QString zone = match.captured(8);
    int offsetSeconds = 0;
    if (zone != QLatin1String("Z")) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 60 + minutes) * 60 * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    return QDateTime(date, time, QTimeZone(offsetSeconds)).toUTC();
}

QString IsoDate::format(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

QString IsoDate::formatSeconds(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODate);
}

} // namespace nemi
