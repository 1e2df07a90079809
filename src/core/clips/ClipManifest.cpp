#include "core/clips/ClipManifest.h"

#include "core/json/JsonParse.h"
#include "core/json/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace nemi {

namespace {

Result<std::vector<std::int64_t>> decodeIntegers(const QJsonValue& value, const QString& path)
{
    return decodeJsonArray<std::int64_t>(value, path, decodeJsonInteger);
}

// A JSON object whose values are all decoded by one decoder; a null value
// counts as an absent key.
template <typename Map>
Result<Map> decodeMap(const QJsonValue& value, const QString& path,
    const JsonReader::ElementDecoder<typename Map::mapped_type>& decodeValue)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    Map out;
    const QJsonObject& object = reader->json();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (auto decoded = reader->optionalRecord<typename Map::mapped_type>(it.key(), decodeValue)) {
            out.emplace(it.key(), std::move(*decoded));
        }
    }
    return reader->finish(std::move(out));
}

QJsonArray toArray(const std::vector<double>& values)
{
    QJsonArray array;
    for (double value : values) {
        array.append(value);
    }
    return array;
}

QJsonArray toArray(const std::vector<std::int64_t>& values)
{
    QJsonArray array;
    for (std::int64_t value : values) {
        array.append(static_cast<qint64>(value));
    }
    return array;
}

template <typename T>
void put(QJsonObject& object, const char* key, const std::optional<T>& value)
{
    if (value) {
        if constexpr (std::is_same_v<T, std::int64_t>) {
            object.insert(QLatin1String(key), static_cast<qint64>(*value));
        } else if constexpr (std::is_same_v<T, std::vector<double>> || std::is_same_v<T, std::vector<std::int64_t>>) {
            object.insert(QLatin1String(key), toArray(*value));
        } else if constexpr (requires { value->toJson(); }) {
            object.insert(QLatin1String(key), value->toJson());
        } else {
            object.insert(QLatin1String(key), *value);
        }
    }
}

} // namespace

Result<ClipContact> ClipContact::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    ClipContact contact;
    contact.frame = reader->integer(QStringLiteral("frame"));
    contact.x = reader->number(QStringLiteral("x"));
    contact.y = reader->number(QStringLiteral("y"));
    contact.hold = reader->list<std::int64_t>(QStringLiteral("hold"), decodeJsonInteger);
    contact.release = reader->integer(QStringLiteral("release"));
    contact.reach = reader->string(QStringLiteral("reach"));
    return reader->finish(std::move(contact));
}

QJsonObject ClipContact::toJson() const
{
    return QJsonObject{
        {QStringLiteral("frame"), static_cast<qint64>(frame)},
        {QStringLiteral("x"), x},
        {QStringLiteral("y"), y},
        {QStringLiteral("hold"), toArray(hold)},
        {QStringLiteral("release"), static_cast<qint64>(release)},
        {QStringLiteral("reach"), reach},
    };
}

Result<ClipCarry> ClipCarry::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    ClipCarry carry;
    carry.speed = reader->number(QStringLiteral("speed"));
    carry.seconds = reader->number(QStringLiteral("seconds"));
    return reader->finish(carry);
}

QJsonObject ClipCarry::toJson() const
{
    return QJsonObject{{QStringLiteral("speed"), speed}, {QStringLiteral("seconds"), seconds}};
}

Result<ClipOverride> ClipOverride::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    const auto numbers = [](const QJsonValue& v, const QString& p) { return decodeJsonArray<double>(v, p, decodeJsonNumber); };
    ClipOverride entry;
    entry.speed = reader->optionalNumber(QStringLiteral("speed"));
    entry.offset = reader->optionalRecord<std::vector<double>>(QStringLiteral("offset"), numbers);
    entry.offsetEnd = reader->optionalRecord<std::vector<double>>(QStringLiteral("offsetEnd"), numbers);
    entry.directional = reader->optionalBoolean(QStringLiteral("directional"));
    entry.footPlant = reader->optionalList<std::int64_t>(QStringLiteral("footPlant"), decodeJsonInteger);
    entry.symmetric = reader->optionalBoolean(QStringLiteral("symmetric"));
    entry.role = reader->optionalString(QStringLiteral("role"));
    entry.weight = reader->optionalNumber(QStringLiteral("weight"));
    entry.rest = reader->optionalList<std::vector<std::int64_t>>(QStringLiteral("rest"), decodeIntegers);
    entry.period = reader->optionalInteger(QStringLiteral("period"));
    entry.reverse = reader->optionalString(QStringLiteral("reverse"));
    entry.contact = reader->optionalRecord<ClipContact>(QStringLiteral("contact"), &ClipContact::decode);
    entry.carry = reader->optionalRecord<ClipCarry>(QStringLiteral("carry"), &ClipCarry::decode);
    return reader->finish(std::move(entry));
}

QJsonObject ClipOverride::toJson() const
{
    QJsonObject object;
    put(object, "speed", speed);
    put(object, "offset", offset);
    put(object, "offsetEnd", offsetEnd);
    put(object, "directional", directional);
    put(object, "footPlant", footPlant);
    put(object, "symmetric", symmetric);
    put(object, "role", role);
    put(object, "weight", weight);
    if (rest) {
        QJsonArray windows;
        for (const auto& window : *rest) {
            windows.append(toArray(window));
        }
        object.insert(QStringLiteral("rest"), windows);
    }
    put(object, "period", period);
    put(object, "reverse", reverse);
    put(object, "contact", contact);
    put(object, "carry", carry);
    return object;
}

Result<ClipManifest> ClipManifest::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = parseJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        return failure(QStringLiteral("not JSON: ") + error.errorString());
    }
    if (!document.isObject()) {
        return failure(QStringLiteral("expected an object"));
    }
    return decode(document.object());
}

Result<ClipManifest> ClipManifest::decode(const QJsonValue& value)
{
    auto reader = JsonReader::object(value);
    NEMI_TRY(reader);
    const auto animationRows = [](const QJsonValue& v, const QString& p) {
        return decodeMap<Animations>(v, p, [](const QJsonValue& row, const QString& rowPath) {
            return decodeJsonArray<QString>(row, rowPath, decodeJsonString);
        });
    };
    const auto clipEntries = [](const QJsonValue& v, const QString& p) {
        return decodeMap<Clips>(v, p, &ClipOverride::decode);
    };
    ClipManifest manifest;
    manifest.version = reader->optionalInteger(QStringLiteral("version"));
    manifest.alpha = reader->optionalString(QStringLiteral("alpha"));
    manifest.facing = reader->optionalString(QStringLiteral("facing"));
    manifest.frameSize = reader->optionalNumber(QStringLiteral("frameSize"));
    manifest.standHeight = reader->optionalNumber(QStringLiteral("standHeight"));
    manifest.walkSpeed = reader->optionalNumber(QStringLiteral("walkSpeed"));
    manifest.runSpeed = reader->optionalNumber(QStringLiteral("runSpeed"));
    manifest.anchorX = reader->optionalNumber(QStringLiteral("anchorX"));
    manifest.anchorY = reader->optionalNumber(QStringLiteral("anchorY"));
    manifest.floorY = reader->optionalNumber(QStringLiteral("floorY"));
    manifest.symmetric = reader->optionalBoolean(QStringLiteral("symmetric"));
    manifest.turnsInPlace = reader->optionalBoolean(QStringLiteral("turnsInPlace"));
    manifest.handOffFade = reader->optionalNumber(QStringLiteral("handOffFade"));
    manifest.animations = reader->optionalRecord<Animations>(QStringLiteral("animations"), animationRows);
    manifest.transitionSpeed = reader->optionalNumber(QStringLiteral("transitionSpeed"));
    manifest.clips = reader->optionalRecord<Clips>(QStringLiteral("clips"), clipEntries);
    return reader->finish(std::move(manifest));
}

void ClipManifest::merge(const ClipManifest& later)
{
    const auto take = [](auto& mine, const auto& theirs) {
        if (theirs) {
            mine = theirs;
        }
    };
    take(version, later.version);
    take(alpha, later.alpha);
    take(facing, later.facing);
    take(frameSize, later.frameSize);
    take(standHeight, later.standHeight);
    take(walkSpeed, later.walkSpeed);
    take(runSpeed, later.runSpeed);
    take(anchorX, later.anchorX);
    take(anchorY, later.anchorY);
    take(floorY, later.floorY);
    take(symmetric, later.symmetric);
    take(turnsInPlace, later.turnsInPlace);
    take(handOffFade, later.handOffFade);
    take(transitionSpeed, later.transitionSpeed);
    const auto overlay = [](auto& mine, const auto& theirs) {
        if (!theirs) {
            return;
        }
        if (!mine) {
            mine.emplace();
        }
        for (const auto& [key, value] : *theirs) {
            mine->insert_or_assign(key, value);
        }
    };
    overlay(animations, later.animations);
    overlay(clips, later.clips);
}

QJsonObject ClipManifest::toJson() const
{
    QJsonObject object;
    put(object, "version", version);
    put(object, "alpha", alpha);
    put(object, "facing", facing);
    put(object, "frameSize", frameSize);
    put(object, "standHeight", standHeight);
    put(object, "walkSpeed", walkSpeed);
    put(object, "runSpeed", runSpeed);
    put(object, "anchorX", anchorX);
    put(object, "anchorY", anchorY);
    put(object, "floorY", floorY);
    put(object, "symmetric", symmetric);
    put(object, "turnsInPlace", turnsInPlace);
    put(object, "handOffFade", handOffFade);
    if (animations) {
        QJsonObject rows;
        for (const auto& [name, entries] : *animations) {
            rows.insert(name, QJsonArray::fromStringList(QStringList(entries.begin(), entries.end())));
        }
        object.insert(QStringLiteral("animations"), rows);
    }
    put(object, "transitionSpeed", transitionSpeed);
    if (clips) {
        QJsonObject entries;
        for (const auto& [key, entry] : *clips) {
            entries.insert(key, entry.toJson());
        }
        object.insert(QStringLiteral("clips"), entries);
    }
    return object;
}

} // namespace nemi
