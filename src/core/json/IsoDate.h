#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace nemi {

// ISO 8601 internet date-times as the service and the cat store write them:
// "2026-03-01T10:20:30Z", "2026-03-01T10:20:30.123456+02:00". A time zone
// designator is required; a date alone or a local time is not a date here.
class IsoDate {
public:
    // Brings a fraction of seconds to exactly three digits (cut or padded) so
    // one strict parser serves every precision the service may send.
    static QString trimmingFraction(const QString& text);

    // The date the text names, or nothing when it is not an internet date-time.
    static std::optional<QDateTime> parse(const QString& text);

    // "2026-03-01T10:20:30.123Z": how dates are written back (UTC, milliseconds).
    static QString format(const QDateTime& date);
    // "2026-03-01T10:20:30Z": UTC with the fraction dropped, for records
    // that keep whole seconds.
    static QString formatSeconds(const QDateTime& date);
};

} // namespace nemi
