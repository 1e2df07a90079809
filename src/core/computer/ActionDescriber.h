#pragma once

#include "core/computer/SettleDetector.h"
#include "core/policy/GuardedAction.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// Names a computer-use step in words: the verb phrase a commit card's title
// ends with, the HUD's title while the step runs, and the sentence that
// tells the model what was done.
namespace ActionDescriber {

// The most Unicode scalars of an app's name or id the words take.
inline constexpr qsizetype appNameLimit = 40;

// Lower case, e.g. "double-click “Send”"; only clicks and drags use the
// subject (the control's label, a drag's target).
QString phrase(const GuardedAction& action, const std::optional<QString>& subject);
// E.g. "Clicking in Mail"; app is the front app's name when known.
QString hudTitle(const GuardedAction& action, const std::optional<QString>& app);
// The sentence of a step done: what was done, at the model's pixels, and how
// the screen took it, e.g. "Clicked at (10, 20). The screen changed."
QString done(
    const GuardedAction& action, const std::vector<PixelPoint>& points, const std::optional<SettleStatus>& status);

} // namespace ActionDescriber
} // namespace nemi
