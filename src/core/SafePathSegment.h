#pragma once

#include <QString>

namespace nemi {

// Whether a name from outside (a cat id, say) may be used as one folder or
// file name: not empty, no "/", no NUL, and not hidden, "." or "..".
inline bool isSafePathSegment(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QChar(u'\0'));
}

} // namespace nemi
