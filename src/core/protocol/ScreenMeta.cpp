#include "core/protocol/ScreenMeta.h"

#include "core/protocol/ProtocolCodec.h"

namespace nemi {

JSONValue ScreenMeta::json() const
{
    return JSONObject{
        {QStringLiteral("display"), display},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), height},
        {QStringLiteral("scale"), scale},
        {QStringLiteral("originX"), originX},
        {QStringLiteral("originY"), originY},
        {QStringLiteral("pointsWidth"), pointsWidth},
        {QStringLiteral("pointsHeight"), pointsHeight},
        {QStringLiteral("epoch"), epoch},
    };
}

std::optional<ScreenMeta> ScreenMeta::fromJson(const JSONValue* value)
{
    const JSONObject* object = value ? value->object() : nullptr;
    if (!object) {
        return std::nullopt;
    }
    const auto integer = [&](const char* key) { return ProtocolCodec::optionalInteger(*object, QLatin1String(key)); };
    const auto real = [&](const char* key) { return ProtocolCodec::optionalDouble(*object, QLatin1String(key)); };
    const auto display = integer("display");
    const auto width = integer("width");
    const auto height = integer("height");
    const auto epoch = integer("epoch");
    const auto scale = real("scale");
    const auto originX = real("originX");
    const auto originY = real("originY");
    const auto pointsWidth = real("pointsWidth");
    const auto pointsHeight = real("pointsHeight");
    if (!display || !width || !height || !epoch || !scale || !originX || !originY || !pointsWidth || !pointsHeight
        || *width < 1 || *height < 1) {
        return std::nullopt;
    }
    return ScreenMeta{*display, *width, *height, *scale, *originX, *originY, *pointsWidth, *pointsHeight, *epoch};
}

} // namespace nemi
