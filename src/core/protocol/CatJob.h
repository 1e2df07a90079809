#pragma once

#include "core/Result.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace nemi {

// One cat-creation job on the service.
struct CatJob {
    // One drawn pose.
    struct Still {
        QString name;
        QString state;
        std::optional<QString> error;
        std::optional<QUrl> preview;

        static Result<Still> decode(const QJsonValue& value, const QString& path = {});
        bool operator==(const Still&) const = default;
    };
    // One animation clip.
    struct Clip {
        QString name;
        QString state;
        std::optional<QString> kind;
        std::optional<QString> error;
        std::optional<double> seam;

        static Result<Clip> decode(const QJsonValue& value, const QString& path = {});
        bool operator==(const Clip&) const = default;
    };
    struct Progress {
        std::int64_t stills = 0;
        std::int64_t stillsTotal = 0;
        std::int64_t clips = 0;
        std::int64_t clipsTotal = 0;

        static Result<Progress> decode(const QJsonValue& value, const QString& path = {});
        bool operator==(const Progress&) const = default;
    };

    QString id;
    QString name;
    QString description;
    QString model;
    QString mode;
    std::optional<QString> base;
    QString stage;
    std::optional<QString> error;
    std::optional<QString> catId;
    Progress progress;
    std::vector<Still> stills;
    std::vector<Clip> clips;

    // Whether a job at this stage is still running.
    static bool isActiveStage(const QString& stage);

    static Result<CatJob> decode(const QJsonValue& value, const QString& path = {});
    // A job, or nothing for JSON null (the replies of the later job steps).
    static Result<std::optional<CatJob>> decodeOptional(const QJsonValue& value, const QString& path = {});
    bool operator==(const CatJob&) const = default;
};

// The reply of creating a job: the job and its presigned uploads by name.
struct CreatedJob {
    struct Upload {
        QUrl url;
        QString contentType;

        static Result<Upload> decode(const QJsonValue& value, const QString& path = {});
    };

    CatJob job;
    std::map<QString, Upload> uploads;

    static Result<CreatedJob> decode(const QJsonValue& value, const QString& path = {});
};

} // namespace nemi
