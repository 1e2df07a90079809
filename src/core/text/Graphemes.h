#pragma once

#include <QString>

#include <vector>

namespace nemi {

// Text cut into user-perceived characters (extended grapheme clusters): a
// letter with its combining accents is one, and so are "\r\n", a flag and an
// emoji with its modifiers.
std::vector<QString> graphemes(const QString& text);

// The text up to its first `count` user-perceived characters (all of it if
// it has no more), reading only as far as they reach: a long answer's first
// words cost their own length, not the answer's.
QString leadingGraphemes(const QString& text, std::size_t count);

// The text is exactly one user-perceived character.
bool isOneGrapheme(const QString& text);

} // namespace nemi
