#pragma once

#include "core/policy/GuardedAction.h"

#include <QString>

#include <optional>

namespace nemi {

// Names a computer-use step in words: the verb phrase a commit card's title
// ends with, and the HUD's title while the step runs.
namespace ActionDescriber {

// The most Unicode scalars of an app's name or id the words take.
inline constexpr qsizetype appNameLimit = 40;

// Lower case, e.g. "double-click “Send”"; only clicks and drags use the
// subject (the control's label, a drag's target).
QString phrase(const GuardedAction& action, const std::optional<QString>& subject);
// E.g. "Clicking in Mail"; app is the front app's name when known.
QString hudTitle(const GuardedAction& action, const std::optional<QString>& app);

} // namespace ActionDescriber
} // namespace nemi
