#include "core/protocol/Catalog.h"

#include "core/json/JsonReader.h"

namespace nemi {

bool Catalog::creationOpen(const std::optional<Catalog>& catalog)
{
    return !catalog || !catalog->creation || catalog->creation->enabled;
}

Result<Catalog> Catalog::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    Catalog catalog;
    catalog.model = reader->record<Model>(
        QStringLiteral("model"), [](const QJsonValue& modelValue, const QString& at) -> Result<Model> {
            auto fields = JsonReader::object(modelValue, at);
            NEMI_TRY(fields);
            Model read{fields->string(QStringLiteral("id")), fields->string(QStringLiteral("label"))};
            return fields->finish(std::move(read));
        });
    catalog.creation = reader->optionalRecord<Creation>(
        QStringLiteral("creation"), [](const QJsonValue& creationValue, const QString& at) -> Result<Creation> {
            auto fields = JsonReader::object(creationValue, at);
            NEMI_TRY(fields);
            return fields->finish(Creation{fields->boolean(QStringLiteral("enabled"))});
        });
    return reader->finish(std::move(catalog));
}

} // namespace nemi
