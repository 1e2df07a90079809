#pragma once

#include "core/tools/RiskTier.h"

#include <QStringView>

#include <optional>
#include <span>

namespace nemi {

// What a tool does with the files its arguments name.
enum class PathUse {
    none,
    reads,
    changes,
};

// The detail of a logged call's argument summary that names its step in a
// chip ("Opening Safari…" rather than "Opening an app…").
enum class StepDetail {
    none,          // the tool's own words
    noChip,        // its steps show no chip
    appName,       // "name" with every ".app" removed
    closedAppName, // "name" without a trailing ".app", else "bundle_id" as it is
    host,          // the host of "url"
    query,         // "query" between quotation marks
    file,          // the last component of "path", else of "from"
    fileCount,     // the count of a batch move, "3 files"
};

// One tool as every part of Nemi knows it: the policy's tier and path rule,
// the words of its steps and cards, and the symbol beside them (a symbol id
// that the design system maps to an icon).
struct ToolRow {
    // A step worded with its detail: running verb + " " + detail + suffix +
    // "…", done verb + " " + detail + suffix. The suffix is written as the
    // product words it and put into Linux words where it is used.
    struct Detailed {
        StepDetail kind = StepDetail::none;
        QStringView running;
        QStringView done;
        QStringView suffix;
        // Beside the detailed words, when it is not the tool's own symbol.
        QStringView symbol;
    };

    QStringView name;
    // The device's own tier; none for a tool the device does not run itself,
    // which counts as t2 like any name it does not know.
    std::optional<RiskTier> tier;
    PathUse paths = PathUse::none;
    // While it runs (ends in "…") and once it is done; empty for a tool that
    // is only ever refused, which is worded from its name.
    QStringView running;
    QStringView done;
    QStringView symbol;
    // A bare verb phrase for "Nemi wants to …", written as the product words
    // it; empty for a tool no card names.
    QStringView approval;
    Detailed detail;
};

// Every tool Nemi knows by name, one row each: adding a tool is one row here
// and its work where it runs. Pure data, any thread.
namespace ToolCatalog {

std::span<const ToolRow> rows();

// The row of exactly that name; null for any other name.
const ToolRow* find(QStringView tool);

// The device's own tier of a tool; t2 for a name it does not run itself.
RiskTier tier(QStringView tool);

PathUse pathUse(QStringView tool);

// A tool the device itself keeps at t2 shows its card on every call: a yes
// is given to that one call and never stands for the task.
bool asksEveryCall(QStringView tool);

} // namespace ToolCatalog

} // namespace nemi
