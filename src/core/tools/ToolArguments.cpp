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
};

constexpr Arguments toolArguments[] = {
    {u"open_url", u"url", u"", u""},
    {u"youtube_search", u"query", u"", u""},
    {u"open_file", u"path", u"", u""},
    {u"reveal_file", u"path", u"", u""},
    {u"list_dir", u"path", u"", u""},
    {u"search_files", u"query", u"kind folder", u""},
    {u"read_file", u"path", u"", u"max_chars"},
    {u"move_file", u"from to", u"", u""},
    {u"copy_file", u"from to", u"", u""},
    {u"rename_file", u"path new_name", u"", u""},
    {u"make_folder", u"path", u"", u""},
    {u"trash_file", u"path", u"", u""},
};

// The value under the key; a JSON null counts as none.
const JSONValue* given(const JSONObject& args, QStringView key)
{
    const JSONValue* value = find(args, key.toString());
    return value && !value->isNull() ? value : nullptr;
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

} // namespace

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
    return std::nullopt;
}

} // namespace nemi
