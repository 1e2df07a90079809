#include "core/tools/ToolArguments.h"

#include <QList>

#include <algorithm>

namespace nemi {

namespace {

// Names are written with one space between them.
struct Arguments {
    QStringView tool;
    QStringView required; // text that is there and not blank
    QStringView text;     // text, when given
    QStringView whole;    // a whole number, as a number or as text, when given
    QStringView paths;    // of the texts, the paths
    QStringView names;    // of the texts, a file's new name
};

constexpr Arguments toolArguments[] = {
    {u"open_url", u"url", u"", u"", u"", u""},
    {u"youtube_search", u"query", u"", u"", u"", u""},
    {u"open_file", u"path", u"", u"", u"path", u""},
    {u"reveal_file", u"path", u"", u"", u"path", u""},
    {u"list_dir", u"path", u"", u"", u"path", u""},
    {u"search_files", u"query", u"kind folder", u"", u"folder", u""},
    {u"read_file", u"path", u"", u"max_chars", u"path", u""},
    {u"move_file", u"from to", u"", u"", u"from to", u""},
    {u"copy_file", u"from to", u"", u"", u"from to", u""},
    {u"rename_file", u"path new_name", u"", u"", u"path", u"new_name"},
    {u"make_folder", u"path", u"", u"", u"path", u""},
    {u"trash_file", u"path", u"", u"", u"path", u""},
};

// The value under the key; a JSON null counts as none.
const JSONValue* given(const JSONObject& args, QStringView key)
{
    const JSONValue* value = find(args, key.toString());
    return value && !value->isNull() ? value : nullptr;
}

bool holdsNul(QStringView text)
{
    return text.contains(QChar(u'\0'));
}

qsizetype utf8Bytes(QStringView text)
{
    return text.toUtf8().size();
}

bool isWhole(const JSONValue& value)
{
    if (const QString* text = value.string()) {
        bool parsed = false;
        text->trimmed().toLongLong(&parsed);
        return parsed;
    }
    return value.integerValue().has_value();
}

// Counts the values in `object` into `count`, stopping once it passes maxValues.
void countValues(const JSONObject& object, qsizetype& count);

void countValues(const JSONValue& value, qsizetype& count)
{
    ++count;
    if (const JSONObject* object = value.object()) {
        countValues(*object, count);
    } else if (const JSONArray* array = value.array()) {
        for (auto element = array->begin(); element != array->end() && count <= ToolArguments::maxValues; ++element) {
            countValues(*element, count);
        }
    }
}

void countValues(const JSONObject& object, qsizetype& count)
{
    for (auto entry = object.begin(); entry != object.end() && count <= ToolArguments::maxValues; ++entry) {
        countValues(entry->second, count);
    }
}

} // namespace

bool ToolArguments::holdsTooMany(const JSONObject& args)
{
    qsizetype count = 0;
    countValues(args, count);
    return count > maxValues;
}

QString ToolArguments::tooManyValues()
{
    return QStringLiteral("the arguments hold more than %1 values, which no tool takes").arg(maxValues);
}

std::optional<QString> ToolArguments::problem(QStringView tool, const JSONObject& args)
{
    const auto row = std::ranges::find(toolArguments, tool, &Arguments::tool);
    if (row == std::end(toolArguments)) {
        return std::nullopt;
    }
    for (const QStringView key : row->required.split(u' ', Qt::SkipEmptyParts)) {
        const JSONValue* value = given(args, key);
        if (!value || (value->string() && value->string()->trimmed().isEmpty())) {
            return key.toString() + QStringLiteral(" is required");
        }
        if (!value->string()) {
            return key.toString() + QStringLiteral(" must be a string");
        }
    }
    for (const QStringView key : row->text.split(u' ', Qt::SkipEmptyParts)) {
        const JSONValue* value = given(args, key);
        if (value && !value->string()) {
            return key.toString() + QStringLiteral(" must be a string");
        }
    }
    for (const QStringView key : row->whole.split(u' ', Qt::SkipEmptyParts)) {
        const JSONValue* value = given(args, key);
        if (value && !isWhole(*value)) {
            return key.toString() + QStringLiteral(" must be a whole number");
        }
    }
    // Only texts are left by now.
    for (const QStringView key : row->paths.split(u' ', Qt::SkipEmptyParts)) {
        const JSONValue* value = given(args, key);
        if (std::optional<QString> wrong = value ? pathProblem(key, *value->string()) : std::nullopt) {
            return wrong;
        }
    }
    for (const QStringView key : row->names.split(u' ', Qt::SkipEmptyParts)) {
        const JSONValue* value = given(args, key);
        if (std::optional<QString> wrong = value ? nameProblem(key, *value->string()) : std::nullopt) {
            return wrong;
        }
    }
    return std::nullopt;
}

std::optional<QString> ToolArguments::pathProblem(QStringView key, QStringView path)
{
    // The system reads a path up to its first NUL: it would act on another
    // path than the one checked.
    if (holdsNul(path)) {
        return key.toString() + QStringLiteral(" may not hold a NUL character");
    }
    const QStringView trimmed = path.trimmed();
    if (utf8Bytes(trimmed) > pathBytes) {
        return key.toString() + QStringLiteral(" is too long: a path may have at most ") + QString::number(pathBytes)
            + QStringLiteral(" bytes");
    }
    const auto names = trimmed.split(u'/');
    if (std::ranges::any_of(names, [](QStringView name) { return utf8Bytes(name) > nameBytes; })) {
        return key.toString() + QStringLiteral(" has a name too long: a file name may have at most ")
            + QString::number(nameBytes) + QStringLiteral(" bytes");
    }
    return std::nullopt;
}

std::optional<QString> ToolArguments::nameProblem(QStringView key, QStringView name)
{
    if (holdsNul(name)) {
        return key.toString() + QStringLiteral(" may not hold a NUL character");
    }
    const QStringView trimmed = name.trimmed();
    // Either would put the file in another folder, or leave it where it is.
    if (trimmed.contains(u'/')) {
        return key.toString() + QStringLiteral(R"( must be a name, not a path: it may not hold "/")");
    }
    if (trimmed == u"." || trimmed == u"..") {
        return key.toString() + QStringLiteral(R"( must be a name, not "." or "..")");
    }
    if (utf8Bytes(trimmed) > nameBytes) {
        return key.toString() + QStringLiteral(" is too long: a file name may have at most ") + QString::number(nameBytes)
            + QStringLiteral(" bytes");
    }
    return std::nullopt;
}

} // namespace nemi
