#pragma once

#include <QString>

namespace nemi {

// Text limits of the wire count Unicode scalars: a surrogate pair is one
// scalar, and so is a lone surrogate that reaches us from outside.
qsizetype unicodeScalarCount(const QString& text);

// The first `limit` scalars of text, cut without any marker; a cut may fall
// between the scalars of one user-perceived character.
QString unicodeScalarPrefix(const QString& text, qsizetype limit);

} // namespace nemi
