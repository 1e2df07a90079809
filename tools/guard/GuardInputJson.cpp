#include "guard/GuardInputJson.h"

#include "core/RawValue.h"
#include "core/json/JsonReader.h"
#include "core/protocol/JSONValue.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <limits>

namespace nemi {

namespace {

std::vector<QString> strings(JsonReader& reader, const QString& key)
{
    return reader.optionalList<QString>(key, decodeJsonString).value_or(std::vector<QString>{});
}

std::optional<std::int32_t> processID(JsonReader& reader, const QString& key)
{
    const std::optional<std::int64_t> pid = reader.optionalInteger(key);
    if (pid && (*pid < 0 || *pid > std::numeric_limits<std::int32_t>::max())) {
        reader.fail(key, QStringLiteral("is not a process id"));
        return std::nullopt;
    }
    return pid ? std::optional(static_cast<std::int32_t>(*pid)) : std::nullopt;
}

template <typename E>
std::optional<E> enumeration(JsonReader& reader, const QString& key)
{
    const std::optional<QString> raw = reader.optionalString(key);
    if (!raw) {
        return std::nullopt;
    }
    const std::optional<E> value = fromRaw<E>(*raw);
    if (!value) {
        reader.fail(key, QStringLiteral("is not one of its names"));
    }
    return value;
}

Result<AppContext> decodeApp(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    AppContext app{reader->optionalString(QStringLiteral("bundleID")), processID(*reader, QStringLiteral("pid")),
        reader->optionalString(QStringLiteral("urlHost"))};
    return reader->finish(std::move(app));
}

Result<SheetInfo> decodeSheet(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    SheetInfo sheet;
    sheet.kind = enumeration<SheetInfo::Kind>(*reader, QStringLiteral("kind")).value_or(SheetInfo::Kind::dialog);
    sheet.defaultButton = reader->optionalString(QStringLiteral("defaultButton"));
    sheet.text = reader->optionalString(QStringLiteral("text"));
    return reader->finish(std::move(sheet));
}

Result<ElementProbe> decodeElement(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    ElementProbe element;
    element.role = reader->optionalString(QStringLiteral("role"));
    element.subrole = reader->optionalString(QStringLiteral("subrole"));
    element.label = reader->optionalString(QStringLiteral("label"));
    element.isSecure = reader->optionalBoolean(QStringLiteral("isSecure")).value_or(false);
    element.sheet = reader->optionalRecord<SheetInfo>(QStringLiteral("sheet"), decodeSheet);
    element.urlHost = reader->optionalString(QStringLiteral("urlHost"));
    element.ownerPID = processID(*reader, QStringLiteral("ownerPID"));
    return reader->finish(std::move(element));
}

Result<PointContext> decodePoint(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    PointContext point{reader->optionalRecord<AppContext>(QStringLiteral("owner"), decodeApp),
        reader->optionalRecord<ElementProbe>(QStringLiteral("element"), decodeElement),
        reader->optionalString(QStringLiteral("ocrText")), reader->optionalString(QStringLiteral("ocrContext"))};
    return reader->finish(std::move(point));
}

Result<ClipboardFacts> decodeClipboard(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    ClipboardFacts facts;
    facts.isConcealed = reader->optionalBoolean(QStringLiteral("isConcealed")).value_or(false);
    facts.kind = enumeration<TypedTextClass>(*reader, QStringLiteral("kind")).value_or(TypedTextClass::long_);
    for (const QString& host : strings(*reader, QStringLiteral("namedHosts"))) {
        facts.namedHosts.insert(host);
    }
    return reader->finish(std::move(facts));
}

Result<TaintSource> decodeTaint(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    const QString kind = reader->string(QStringLiteral("kind"));
    const QString name = reader->optionalString(QStringLiteral("name")).value_or(QString());
    std::optional<TaintSource> source;
    if (kind == QStringLiteral("sensitiveApp")) {
        source = TaintSource::sensitiveApp(name);
    } else if (kind == QStringLiteral("sensitiveHost")) {
        source = TaintSource::sensitiveHost(name);
    } else if (kind == QStringLiteral("secretOnScreen")) {
        source = TaintSource::secretOnScreen();
    } else if (kind == QStringLiteral("sensitiveFile")) {
        source = TaintSource::sensitiveFile();
    } else if (!reader->error()) {
        reader->fail(QStringLiteral("kind"), QStringLiteral("is not a taint"));
    }
    return reader->finish(source.value_or(TaintSource::sensitiveFile()));
}

Result<TaskLease> decodeLease(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    const auto list = [&](const QString& key) {
        const std::vector<QString> values = strings(*reader, key);
        return QStringList(values.begin(), values.end());
    };
    TaskLease lease(reader->optionalString(QStringLiteral("task")).value_or(QStringLiteral("task")),
        list(QStringLiteral("bundles")), list(QStringLiteral("hosts")), std::nullopt);
    for (const QString& app : list(QStringLiteral("unlabelledApps"))) {
        lease.noteFirstClick(app);
    }
    for (const QString& key : list(QStringLiteral("composing"))) {
        lease.noteComposing(key);
    }
    if (const std::optional<QString> tail = reader->optionalString(QStringLiteral("typedTail"))) {
        lease.noteTyped(*tail);
    }
    const auto taint = reader->optionalList<TaintSource>(QStringLiteral("taint"), decodeTaint);
    lease.taint().record(taint.value_or(std::vector<TaintSource>{}));
    if (!reader->optionalBoolean(QStringLiteral("isActive")).value_or(true)) {
        lease.end();
    }
    return reader->finish(std::move(lease));
}

Result<GuardedAction> decodeAction(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    const QString tool = reader->string(QStringLiteral("tool"));
    const QJsonObject arguments
        = reader->optionalJsonObject(QStringLiteral("arguments")).value_or(QJsonObject{});
    if (reader->error()) {
        return std::unexpected(*reader->error());
    }
    const Result<JSONObject> args = decodeJSONObject(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    if (!args) {
        return std::unexpected(args.error());
    }
    auto action = GuardedAction::parse(tool, *args);
    if (!action) {
        return failure(path + QStringLiteral(": ") + action.error().message);
    }
    return std::move(*action);
}

} // namespace

Result<GuardInput> readGuardInput(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return failure(QStringLiteral("not JSON: ") + parseError.errorString());
    }
    auto reader = JsonReader::object(document.object());
    if (!document.isObject() || !reader) {
        return failure(QStringLiteral("the input must be one JSON object"));
    }
    const std::optional<GuardedAction> action = reader->record<std::optional<GuardedAction>>(QStringLiteral("action"),
        [](const QJsonValue& value, const QString& path) -> Result<std::optional<GuardedAction>> {
            auto decoded = decodeAction(value, path);
            if (!decoded) {
                return std::unexpected(decoded.error());
            }
            return std::optional(std::move(*decoded));
        });
    if (!action) {
        return std::unexpected(reader->error().value_or(Error{QStringLiteral("action: missing")}));
    }
    GuardInput input{*action};
    input.frontmost = reader->optionalRecord<AppContext>(QStringLiteral("frontmost"), decodeApp);
    input.targets = reader->optionalList<PointContext>(QStringLiteral("targets"), decodePoint)
                        .value_or(std::vector<PointContext>{});
    input.focused = reader->optionalRecord<ElementProbe>(QStringLiteral("focused"), decodeElement);
    input.secureEventInput = reader->optionalBoolean(QStringLiteral("secureEventInput")).value_or(false);
    input.resolvedBundleID = reader->optionalString(QStringLiteral("resolvedBundleID"));
    input.goal = reader->optionalString(QStringLiteral("goal"));
    if (const std::optional<std::int64_t> tier = reader->optionalInteger(QStringLiteral("serverTier"))) {
        input.serverTier = riskTier(*tier);
        if (!input.serverTier) {
            reader->fail(QStringLiteral("serverTier"), QStringLiteral("must be 0 to 3"));
        }
    }
    input.lease = reader->optionalRecord<TaskLease>(QStringLiteral("lease"), decodeLease);
    input.screenText = reader->optionalString(QStringLiteral("screenText"));
    input.clipboard = reader->optionalRecord<ClipboardFacts>(QStringLiteral("clipboard"), decodeClipboard);
    input.focusedOwner = reader->optionalRecord<AppContext>(QStringLiteral("focusedOwner"), decodeApp);
    return reader->finish(std::move(input));
}

QString describeDecision(const GuardDecision& decision, const GuardedAction& step)
{
    QString scope;
    switch (decision.scope.kind()) {
    case GuardScope::Kind::app:
        scope = QStringLiteral("app ") + decision.scope.subject();
        break;
    case GuardScope::Kind::host:
        scope = QStringLiteral("host ") + decision.scope.subject();
        break;
    case GuardScope::Kind::firstClick:
        scope = QStringLiteral("first click in ") + decision.scope.subject();
        break;
    case GuardScope::Kind::none:
        scope = QStringLiteral("none");
        break;
    case GuardScope::Kind::lease:
        scope = QStringLiteral("lease");
        break;
    case GuardScope::Kind::once:
        scope = QStringLiteral("once");
        break;
    }
    QStringList lines = {
        QStringLiteral("verdict: ") + rawValue(decision.verdict),
        QStringLiteral("tier:    t") + QString::number(rawValue(decision.tier)),
        QStringLiteral("scope:   ") + scope,
        QStringLiteral("reason:  ") + rawValue(decision.reason),
    };
    if (decision.commitClass) {
        lines.append(QStringLiteral("class:   ") + rawValue(*decision.commitClass));
    }
    if (decision.subject) {
        lines.append(QStringLiteral("subject: ") + *decision.subject);
    }
    if (decision.refusal) {
        lines.append(QStringLiteral("refusal: ") + rawValue(*decision.refusal));
    }
    if (const std::optional<QString> message = decision.modelMessage(step)) {
        lines.append(QStringLiteral("message: ") + *message);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace nemi
