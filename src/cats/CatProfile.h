#pragma once

#include "core/Result.h"
#include "core/cats/CatSource.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace nemi {

// One installed cat, as its "cat.json" describes it.
struct CatProfile {
    using Source = CatSource;

    QString id;
    QString name;
    // The distant past when the file gives no date.
    QDateTime createdAt = distantPast();
    Source source = Source::generated;
    // The cat whose clips this cat builds on.
    std::optional<QString> base;
    std::optional<QString> description;
    std::optional<QString> jobID;

    // The first instant the store knows of: the date of cats that give none.
    static QDateTime distantPast();

    // Reads "cat.json": "id" and "name" are required; a "createdAt" that is
    // not an ISO 8601 date-time or a "source" other than "preset" and
    // "generated" fails the whole file. "jobId" stands in when "jobID" is absent.
    static Result<CatProfile> decode(const QByteArray& json);
    QJsonObject toJson() const;

    bool operator==(const CatProfile&) const = default;
};

} // namespace nemi
