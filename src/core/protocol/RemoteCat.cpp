#include "core/protocol/RemoteCat.h"

#include "core/json/JsonReader.h"

namespace nemi {

Result<RemoteCat::File> RemoteCat::File::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    File file;
    file.path = reader->string(QStringLiteral("path"));
    file.url = reader->url(QStringLiteral("url"));
    return reader->finish(std::move(file));
}

Result<RemoteCat> RemoteCat::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    RemoteCat cat;
    cat.id = reader->string(QStringLiteral("id"));
    cat.name = reader->string(QStringLiteral("name"));
    cat.description = reader->optionalString(QStringLiteral("description"));
    cat.base = reader->optionalString(QStringLiteral("base"));
    cat.jobId = reader->optionalString(QStringLiteral("jobId"));
    cat.createdAt = reader->date(QStringLiteral("createdAt"));
    cat.files = reader->list<File>(QStringLiteral("files"), &File::decode);
    return reader->finish(std::move(cat));
}

} // namespace nemi
