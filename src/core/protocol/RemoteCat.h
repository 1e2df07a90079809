#pragma once

#include "core/Result.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace nemi {

// A finished cat kept on the service: its record and the files of its folder.
struct RemoteCat {
    struct File {
        QString path;
        QUrl url;

        static Result<File> decode(const QJsonValue& value, const QString& path = {});
        bool operator==(const File&) const = default;
    };

    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<QString> base;
    std::optional<QString> jobId;
    QDateTime createdAt;
    std::vector<File> files;

    static Result<RemoteCat> decode(const QJsonValue& value, const QString& path = {});
    bool operator==(const RemoteCat&) const = default;
};

} // namespace nemi
