#include "core/protocol/CatJob.h"

#include "core/json/JsonReader.h"

#include <QJsonObject>

namespace nemi {

Result<CatJob::Still> CatJob::Still::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    Still still;
    still.name = reader->string(QStringLiteral("name"));
    still.state = reader->string(QStringLiteral("state"));
    still.error = reader->optionalString(QStringLiteral("error"));
    still.preview = reader->optionalUrl(QStringLiteral("preview"));
    return reader->finish(std::move(still));
}

Result<CatJob::Clip> CatJob::Clip::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    Clip clip;
    clip.name = reader->string(QStringLiteral("name"));
    clip.state = reader->string(QStringLiteral("state"));
    clip.kind = reader->optionalString(QStringLiteral("kind"));
    clip.error = reader->optionalString(QStringLiteral("error"));
    clip.seam = reader->optionalNumber(QStringLiteral("seam"));
    return reader->finish(std::move(clip));
}

Result<CatJob::Progress> CatJob::Progress::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    Progress progress;
    progress.stills = reader->integer(QStringLiteral("stills"));
    progress.stillsTotal = reader->integer(QStringLiteral("stillsTotal"));
    progress.clips = reader->integer(QStringLiteral("clips"));
    progress.clipsTotal = reader->integer(QStringLiteral("clipsTotal"));
    return reader->finish(progress);
}

bool CatJob::isActiveStage(const QString& stage)
{
    for (const char* active : {"created", "stills", "review", "clips", "finishing"}) {
        if (stage == QLatin1String(active)) {
            return true;
        }
    }
    return false;
}

Result<CatJob> CatJob::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    CatJob job;
    job.id = reader->string(QStringLiteral("id"));
    job.name = reader->string(QStringLiteral("name"));
    job.description = reader->string(QStringLiteral("description"));
    job.model = reader->string(QStringLiteral("model"));
    job.mode = reader->string(QStringLiteral("mode"));
    job.base = reader->optionalString(QStringLiteral("base"));
    job.stage = reader->string(QStringLiteral("stage"));
    job.error = reader->optionalString(QStringLiteral("error"));
    job.catId = reader->optionalString(QStringLiteral("catId"));
    job.progress = reader->record<Progress>(QStringLiteral("progress"), &Progress::decode);
    job.stills = reader->list<Still>(QStringLiteral("stills"), &Still::decode);
    job.clips = reader->list<Clip>(QStringLiteral("clips"), &Clip::decode);
    return reader->finish(std::move(job));
}

Result<std::optional<CatJob>> CatJob::decodeOptional(const QJsonValue& value, const QString& path)
{
    if (value.isNull()) {
        return std::optional<CatJob>();
    }
    auto job = decode(value, path);
    NEMI_TRY(job);
    return std::optional<CatJob>(std::move(*job));
}

Result<CreatedJob::Upload> CreatedJob::Upload::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    Upload upload;
    upload.url = reader->url(QStringLiteral("url"));
    upload.contentType = reader->string(QStringLiteral("contentType"));
    return reader->finish(std::move(upload));
}

Result<CreatedJob> CreatedJob::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    CreatedJob created;
    created.job = reader->record<CatJob>(QStringLiteral("job"), &CatJob::decode);
    const QJsonObject uploads = reader->jsonObject(QStringLiteral("uploads"));
    for (auto it = uploads.constBegin(); it != uploads.constEnd() && !reader->error(); ++it) {
        auto upload = Upload::decode(it.value(), reader->pathOf(QStringLiteral("uploads")) + QLatin1Char('.') + it.key());
        NEMI_TRY(upload);
        created.uploads.insert_or_assign(it.key(), std::move(*upload));
    }
    return reader->finish(std::move(created));
}

} // namespace nemi
