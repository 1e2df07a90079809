#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace nemi {

// Line breaks as chat texts meet them: LF, VT, FF, CR, NEL and the Unicode
// line and paragraph separators.
bool isLineBreak(QChar c);

// Trims white space but keeps line breaks at the ends, for one-line values
// whose line breaks carry meaning.
QString trimmedSpaces(QStringView text);

// Trims only line breaks, so indentation and spaces a writer meant stay.
QString trimmedLineBreaks(QStringView text);

// Trims only spaces and tabs.
QString trimmedSpacesAndTabs(QStringView text);

// Changes the case of the first Unicode scalar and keeps the rest. A scalar's
// other case may be longer than one character ("ß" upper-cases to "SS"), so
// the change goes through a string, never a single QChar.
QString withFirstUpper(QStringView text);
QString withFirstLower(QStringView text);

} // namespace nemi
