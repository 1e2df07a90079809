#pragma once

#include "core/protocol/JSONValue.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace nemi {

// What the device's tools need of their arguments before anything else is
// judged: the ones they cannot do without, the kind of each they read, and
// paths and names the file system could take at all. A path given as a
// number, left out, holding a NUL or past the system's limits is answered as
// such, not taken for a file that is not there or a place outside the home
// folder; a new name that would move the file elsewhere is answered before
// anyone is asked about the rename. Pure, any thread.
namespace ToolArguments {

// The most bytes (UTF-8) of a path and of one name in it, as Linux takes
// them: PATH_MAX counts the closing NUL, NAME_MAX does not.
inline constexpr qsizetype pathBytes = 4095;
inline constexpr qsizetype nameBytes = 255;

// The most JSON values a call's arguments may hold, the nested ones counted.
// No tool takes near as many: the most is a batch of 60 moves, under two
// hundred. Reading arguments of hundreds of thousands of values (their
// summary for the log, a digest, each copy) takes seconds, so a call past
// this is answered without its arguments being read.
inline constexpr qsizetype maxValues = 4096;

// Whether `args` holds more than maxValues values; it counts no further.
bool holdsTooMany(const JSONObject& args);
// The answer to such a call.
QString tooManyValues();

// Why the arguments cannot be used, naming the first wrong one ("path is
// required", "from must be a string"); nothing when they can. A tool not
// listed here checks its own arguments.
std::optional<QString> problem(QStringView tool, const JSONObject& args);

// Why the argument `key` cannot be a path ("path may not hold a NUL
// character"); nothing when it can. Measured as the tools take it, trimmed.
std::optional<QString> pathProblem(QStringView key, QStringView path);

// Why the argument `key` cannot be a file's new name in its own folder
// ("new_name must be a name, not a path: ..."); nothing when it can. Trimmed
// as the tools take it; a blank name is the caller's to refuse.
std::optional<QString> nameProblem(QStringView key, QStringView name);

} // namespace ToolArguments
} // namespace nemi
