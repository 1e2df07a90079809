#include "core/text/UnicodeScalars.h"

namespace nemi {

namespace {

// Length in UTF-16 units of the scalar that starts at index.
qsizetype scalarWidth(const QString& text, qsizetype index)
{
    return text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate() ? 2 : 1;
}

} // namespace

qsizetype unicodeScalarCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += scalarWidth(text, i)) {
        ++count;
    }
    return count;
}

QString unicodeScalarPrefix(const QString& text, qsizetype limit)
{
    if (limit <= 0) {
        return {};
    }
    // No cut can be needed while the UTF-16 length is within the limit.
    if (text.size() <= limit) {
        return text;
    }
    qsizetype index = 0;
    for (qsizetype count = 0; index < text.size() && count < limit; ++count) {
        index += scalarWidth(text, index);
    }
    return index >= text.size() ? text : text.left(index);
}

} // namespace nemi
