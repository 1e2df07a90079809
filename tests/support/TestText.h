#pragma once

#include <QString>

namespace nemi::test {

// Texts in tests are UTF-8 literals, which QString takes only when asked
// (QT_NO_CAST_FROM_ASCII).
inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace nemi::test
