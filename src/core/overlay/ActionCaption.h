#pragma once

#include "core/overlay/StrikeKind.h"

#include <QString>

#include <optional>

namespace nemi {

// The caption said for a paw strike: the computer step's own label, cleaned,
// without words that could give away an address, a link or a number, and
// short enough to speak. Lengths count characters as a person sees them.
namespace ActionCaption {

inline constexpr int maxLength = 48;

// None when nothing speakable is left; at most `longest` characters (at least 1).
std::optional<QString> sanitize(const std::optional<QString>& text, int longest);
// The label's caption, else "Clicking" or "Double-clicking".
QString announcement(StrikeKind kind, const std::optional<QString>& label);
// A link, an e-mail address, a run of six digits or a word over 32 characters.
bool isSensitive(const QString& word);

} // namespace ActionCaption
} // namespace nemi
