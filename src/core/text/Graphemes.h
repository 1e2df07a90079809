#pragma once

#include <QString>

#include <vector>

namespace nemi {

// Text cut into user-perceived characters (extended grapheme clusters): a
// letter with its combining accents is one, and so are "\r\n", a flag and an
// emoji with its modifiers.
std::vector<QString> graphemes(const QString& text);

// The text is exactly one user-perceived character.
bool isOneGrapheme(const QString& text);

} // namespace nemi
