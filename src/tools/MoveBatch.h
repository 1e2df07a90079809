#pragma once

#include "core/protocol/JSONValue.h"
#include "core/tools/ToolReply.h"
#include "tools/SafeTools.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace nemi {

// The rules of the move_files tool, which moves up to sixty files in one
// call: how its "moves" are read, which moves are refused before anything
// happens, the arguments reduced to the moves that will be tried (so the
// policy and the approval card judge exactly those), the short name a file
// is reported by, and the answer that sums the batch up. The moving itself
// belongs to the tool router.
namespace MoveBatch {

inline constexpr int limit = 60;
// Answered as invalid_args whenever moves() gives nothing.
QString shapeRule();

// One requested move, exactly as given.
struct Move {
    QString from;
    QString to;

    bool operator==(const Move&) const = default;
};

// How one move ended: moved (the file's name and where it went, as the
// user is shown it) or failed (its name and why).
struct Outcome {
    enum class Kind {
        moved,
        failed,
    };
    Kind kind;
    QString name;
    QString detail; // where it went, or why it did not

    static Outcome moved(QString name, QString shown) { return {Kind::moved, std::move(name), std::move(shown)}; }
    static Outcome failed(QString name, QString reason) { return {Kind::failed, std::move(name), std::move(reason)}; }
    bool operator==(const Outcome&) const = default;
};

// One move after checking: ready to carry out, or refused.
using Planned = std::variant<SafeTools::Transfer, Outcome>;

// The moves of the call's arguments: an array of 1 to 60 objects, each with
// a string "from" and a string "to"; nothing when any of that fails.
std::optional<std::vector<Move>> moves(const JSONObject& args);

// The full path a path argument stands for; nothing when it may not be used.
// The tool host has the device's resolver, not the tools themselves.
using PathResolver = std::function<std::optional<QString>(const QString&)>;

// Why the move is refused before anything is tried; nothing when it may go.
std::optional<QString> refusal(const Move& move, const SafeTools& tools);
std::optional<QString> refusal(const Move& move, const PathResolver& resolve, const QString& home);

// The arguments with only the moves that will be tried; unchanged when they
// hold no valid move list.
JSONObject askable(const JSONObject& args, const SafeTools& tools);
JSONObject askable(const JSONObject& args, const PathResolver& resolve, const QString& home);

// The short name a file is reported by.
QString name(const QString& path);

// The batch's answer from the outcomes in the order tried, of `total`
// requested moves, stopped early or not.
ToolReply answer(const std::vector<Outcome>& outcomes, qsizetype total, bool stopped);

} // namespace MoveBatch
} // namespace nemi
