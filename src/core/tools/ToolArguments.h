#pragma once

#include "core/protocol/JSONValue.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace nemi {

// What the device's tools need of their arguments before anything else is
// judged: the ones they cannot do without, and the kind of each they read. A
// path given as a number, or left out, is answered as such, not taken for a
// file that is not there or a place outside the home folder. Pure, any thread.
namespace ToolArguments {

// Why the arguments cannot be used, naming the first wrong one ("path is
// required", "from must be a string"); nothing when they can. A tool not
// listed here checks its own arguments.
std::optional<QString> problem(QStringView tool, const JSONObject& args);

} // namespace ToolArguments
} // namespace nemi
