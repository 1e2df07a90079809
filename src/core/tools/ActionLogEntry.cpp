#include "core/tools/ActionLogEntry.h"

#include "core/tools/CallDecision.h"

#include "core/json/IsoDate.h"
#include "core/json/JsonParse.h"
#include "core/json/JsonReader.h"
#include "core/protocol/JSONValue.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace nemi {

namespace {

template <typename T>
void putOptional(JSONObject& object, const QString& key, const std::optional<T>& value)
{
    if (value) {
        object.insert_or_assign(key, JSONValue(*value));
    }
}

// Milliseconds that stay whole numbers on the wire; anything else is left out.
std::optional<std::int64_t> wholeMilliseconds(std::optional<double> seconds)
{
    if (!seconds) {
        return std::nullopt;
    }
    const double ms = std::trunc(*seconds * 1000);
    if (!std::isfinite(ms) || std::fabs(ms) >= wholeNumberLimit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(ms);
}

} // namespace

QString rawValue(ActionLogPhase phase)
{
    switch (phase) {
    case ActionLogPhase::before:
        return QStringLiteral("before");
    case ActionLogPhase::after:
        return QStringLiteral("after");
    case ActionLogPhase::guarded:
        return QStringLiteral("guarded");
    }
    return {};
}

Result<QByteArray> ActionLogEntry::jsonLine() const
{
    if (!time.isValid()) {
        return failure(QStringLiteral("The row has no valid time."));
    }
    JSONObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("time"), IsoDate::formatSeconds(time)},
        {QStringLiteral("tool"), tool},
        {QStringLiteral("argsSummary"), argsSummary},
        {QStringLiteral("decision"), decision},
        {QStringLiteral("phase"), rawValue(phase)},
    };
    putOptional(object, QStringLiteral("call"), call);
    putOptional(object, QStringLiteral("task"), task);
    putOptional(object, QStringLiteral("step"), step);
    putOptional(object, QStringLiteral("app"), app);
    putOptional(object, QStringLiteral("tier"), tier);
    putOptional(object, QStringLiteral("outcome"), outcome);
    putOptional(object, QStringLiteral("durationMs"), durationMs);
    putOptional(object, QStringLiteral("guardReason"), guardReason);
    // The object's keys are ordered, so the line's keys come out sorted.
    return encodeJSON(object);
}

Result<ActionLogEntry> ActionLogEntry::fromJsonLine(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument document = parseJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return failure(QStringLiteral("The line is not a JSON object."));
    }
    JsonReader reader(document.object());
    ActionLogEntry entry;
    entry.id = reader.string(QStringLiteral("id"));
    entry.time = reader.date(QStringLiteral("time"));
    entry.tool = reader.string(QStringLiteral("tool"));
    entry.argsSummary = reader.string(QStringLiteral("argsSummary"));
    entry.decision = reader.string(QStringLiteral("decision"));
    const QString phase = reader.string(QStringLiteral("phase"));
    entry.call = reader.optionalString(QStringLiteral("call"));
    entry.task = reader.optionalString(QStringLiteral("task"));
    entry.step = reader.optionalInteger(QStringLiteral("step"));
    entry.app = reader.optionalString(QStringLiteral("app"));
    entry.tier = reader.optionalInteger(QStringLiteral("tier"));
    entry.outcome = reader.optionalString(QStringLiteral("outcome"));
    entry.durationMs = reader.optionalInteger(QStringLiteral("durationMs"));
    entry.guardReason = reader.optionalString(QStringLiteral("guardReason"));
    if (!reader.error()) {
        if (const auto known = fromRaw<ActionLogPhase>(phase)) {
            entry.phase = *known;
        } else {
            reader.fail(QStringLiteral("phase"), QStringLiteral("not a known phase"));
        }
    }
    return reader.finish(std::move(entry));
}

ActionLogEntry ActionLogEntry::finished(const ActionLogEntry* before, QString id, QDateTime time, QString call,
    QString tool, ToolOutcome outcome, std::optional<double> seconds)
{
    ActionLogEntry entry;
    entry.id = std::move(id);
    entry.time = std::move(time);
    entry.tool = std::move(tool);
    entry.argsSummary = before ? before->argsSummary : QString();
    entry.decision = before ? before->decision : rawValue(CallDecision::automatic);
    entry.phase = Phase::after;
    entry.call = std::move(call);
    if (before) {
        entry.task = before->task;
        entry.step = before->step;
        entry.app = before->app;
        entry.tier = before->tier;
    }
    entry.outcome = rawValue(outcome);
    entry.durationMs = wholeMilliseconds(seconds);
    return entry;
}

} // namespace nemi
