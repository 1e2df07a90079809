#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <string>
#include <string_view>

namespace nemi {

// Text limits of the wire count Unicode scalars: a surrogate pair is one
// scalar, and so is a lone surrogate that reaches us from outside.
qsizetype unicodeScalarCount(QStringView text);

// The first `limit` scalars of text, cut without any marker; a cut may fall
// between the scalars of one user-perceived character.
QString unicodeScalarPrefix(const QString& text, qsizetype limit);

// The scalars of text, decoded once for code that walks them by index; a lone
// surrogate stays one scalar of its own value, as unicodeScalarCount counts it.
std::u32string unicodeScalars(QStringView text);

// Text from scalars; a lone surrogate becomes U+FFFD.
QString fromUnicodeScalars(std::u32string_view scalars);

// The runs of letters and digits in text, in any script, as written.
QStringList wordsOf(QStringView text);

} // namespace nemi
