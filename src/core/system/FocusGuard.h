#pragma once

#include "core/policy/GuardFacts.h"

#include <optional>

namespace nemi {

// Whether the app in front is still the one the last screenshot showed, so
// input aimed at that screenshot never lands in another app.
namespace FocusGuard {

enum class Verdict { unchanged, changed };

// Process ids decide when both apps have one: a relaunched app is another.
// Otherwise the ids decide, ignoring case; an app without either is never
// the same. The page host plays no part. No screenshot yet passes.
Verdict verify(const std::optional<AppContext>& observed, const std::optional<AppContext>& current);

} // namespace FocusGuard
} // namespace nemi
