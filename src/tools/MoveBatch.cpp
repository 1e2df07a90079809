#include "tools/MoveBatch.h"

#include "core/policy/SensitivePath.h"

#include <algorithm>

namespace nemi::MoveBatch {

QString shapeRule()
{
    return QStringLiteral("moves must be a list of 1 to ") + QString::number(limit)
        + QStringLiteral(" moves, each with a from and a to path");
}

std::optional<std::vector<Move>> moves(const JSONObject& args)
{
    const JSONValue* list = find(args, QStringLiteral("moves"));
    const JSONArray* array = list ? list->array() : nullptr;
    if (!array || array->empty() || array->size() > static_cast<std::size_t>(limit)) {
        return std::nullopt;
    }
    std::vector<Move> found;
    for (const JSONValue& element : *array) {
        const JSONObject* object = element.object();
        const JSONValue* from = object ? find(*object, QStringLiteral("from")) : nullptr;
        const JSONValue* to = object ? find(*object, QStringLiteral("to")) : nullptr;
        if (!from || !to || !from->string() || !to->string()) {
            return std::nullopt;
        }
        found.push_back({*from->string(), *to->string()});
    }
    return found;
}

namespace {

MoveBatch::PathResolver resolverOf(const SafeTools& tools)
{
    return [&tools](const QString& path) { return tools.safePath(path, true); };
}

} // namespace

std::optional<QString> refusal(const Move& move, const SafeTools& tools)
{
    return refusal(move, resolverOf(tools), tools.home());
}

std::optional<QString> refusal(const Move& move, const PathResolver& resolve, const QString& home)
{
    if (move.from.trimmed().isEmpty()) {
        return QStringLiteral("The path of the file to move is blank.");
    }
    if (move.to.trimmed().isEmpty()) {
        return QStringLiteral("The path to move it to is blank.");
    }
    const std::optional<QString> source = resolve(move.from);
    const std::optional<QString> destination = source ? resolve(move.to) : std::nullopt;
    if (!source || !destination) {
        return SafeTools::outsideHome().output;
    }
    const QStringList paths{move.from, move.to, *source, *destination, *destination + u'/' + source->section(u'/', -1)};
    if (SensitivePath::classify(paths, home) != PathSensitivity::secret) {
        return std::nullopt;
    }
    QString label = QStringLiteral("That place");
    for (const QString& path : paths) {
        if (std::optional<QString> found = SensitivePath::label(path, home)) {
            label = *found;
            break;
        }
    }
    return label + QStringLiteral(" holds private keys or credentials, so it is not moved with a batch.");
}

JSONObject askable(const JSONObject& args, const SafeTools& tools)
{
    return askable(args, resolverOf(tools), tools.home());
}

JSONObject askable(const JSONObject& args, const PathResolver& resolve, const QString& home)
{
    const std::optional<std::vector<Move>> all = moves(args);
    if (!all) {
        return args;
    }
    JSONArray kept;
    for (const Move& move : *all) {
        if (!refusal(move, resolve, home)) {
            kept.push_back(JSONObject{{QStringLiteral("from"), move.from}, {QStringLiteral("to"), move.to}});
        }
    }
    JSONObject reduced = args;
    reduced[QStringLiteral("moves")] = std::move(kept);
    return reduced;
}

QString name(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("(blank)");
    }
    const QString last = trimmed.section(u'/', -1);
    return last.isEmpty() ? trimmed : last;
}

ToolReply answer(const std::vector<Outcome>& outcomes, qsizetype total, bool stopped)
{
    QStringList moved;
    QStringList failures;
    for (const Outcome& outcome : outcomes) {
        if (outcome.kind == Outcome::Kind::moved) {
            moved.append(QStringLiteral("Moved ") + outcome.name + QStringLiteral(" to ") + outcome.detail);
        } else {
            failures.append(QStringLiteral("Could not move ") + outcome.name + QStringLiteral(": ") + outcome.detail);
        }
    }
    const auto tried = static_cast<qsizetype>(outcomes.size());
    const bool cut = stopped && total > tried;
    if (!cut && failures.isEmpty()) {
        return ToolReply::ok(moved.join(u'\n'));
    }
    QStringList lines{QStringLiteral("Moved ") + QString::number(moved.size()) + QStringLiteral(" of ")
        + QString::number(total) + u'.'};
    lines += failures;
    if (cut) {
        lines.append(QStringLiteral("Stopped before the other ") + QString::number(total - tried)
            + QStringLiteral(", which were not moved."));
    }
    lines += moved;
    const ToolOutcome code = cut ? ToolOutcome::cancelled : moved.isEmpty() ? ToolOutcome::failed : ToolOutcome::ok;
    return ToolReply::refused(code, lines.join(u'\n'));
}

} // namespace nemi::MoveBatch
