#include "cats/CatProfile.h"

#include "core/json/IsoDate.h"
#include "core/json/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace nemi {

QDateTime CatProfile::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

Result<CatProfile> CatProfile::decode(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return failure(QStringLiteral("not JSON: ") + parseError.errorString());
    }
    if (!document.isObject()) {
        return failure(QStringLiteral("expected an object"));
    }
    JsonReader reader(document.object());
    CatProfile profile;
    profile.id = reader.string(QStringLiteral("id"));
    profile.name = reader.string(QStringLiteral("name"));
    profile.createdAt = reader.optionalDate(QStringLiteral("createdAt")).value_or(distantPast());
    if (const auto source = reader.optionalString(QStringLiteral("source"))) {
        if (const auto known = fromRaw<CatProfile::Source>(*source)) {
            profile.source = *known;
        } else {
            reader.fail(QStringLiteral("source"), QStringLiteral("unknown source ") + *source);
        }
    }
    profile.base = reader.optionalString(QStringLiteral("base"));
    profile.description = reader.optionalString(QStringLiteral("description"));
    profile.jobID = reader.optionalString(QStringLiteral("jobID"));
    if (!profile.jobID) {
        profile.jobID = reader.optionalString(QStringLiteral("jobId"));
    }
    return reader.finish(std::move(profile));
}

QJsonObject CatProfile::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("createdAt"), IsoDate::format(createdAt)},
        {QStringLiteral("source"), rawValue(source)},
    };
    if (base) {
        object.insert(QStringLiteral("base"), *base);
    }
    if (description) {
        object.insert(QStringLiteral("description"), *description);
    }
    if (jobID) {
        object.insert(QStringLiteral("jobID"), *jobID);
    }
    return object;
}

} // namespace nemi
