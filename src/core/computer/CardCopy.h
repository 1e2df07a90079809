#pragma once

#include "core/policy/CommitClass.h"
#include "core/policy/GuardDecision.h"

#include <QString>

#include <optional>

namespace nemi {

// The fixed sentences of computer use's approval cards that depend on the
// call or the guard's decision: the request line, a commit class in words,
// and why a step needs its own yes.
namespace CardCopy {

// The most Unicode scalars of the user's request a card shows.
inline constexpr qsizetype requestLimit = 500;

// The call's intent trimmed, cut to requestLimit scalars; nothing for an
// absent or blank one.
std::optional<QString> request(const std::optional<QString>& intent);
// The class's name in lower-case words: "signIn" reads "sign in".
QString words(CommitClass commitClass);
// The reason line of a commit card.
QString reason(const GuardDecision& decision);

} // namespace CardCopy
} // namespace nemi
