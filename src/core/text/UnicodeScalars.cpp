#include "core/text/UnicodeScalars.h"

#include <QChar>

#include <utility>

namespace nemi {

namespace {

// Length in UTF-16 units of the scalar that starts at index.
qsizetype scalarWidth(QStringView text, qsizetype index)
{
    return text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate() ? 2 : 1;
}

} // namespace

qsizetype unicodeScalarCount(QStringView text)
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

std::u32string unicodeScalars(QStringView text)
{
    std::u32string scalars;
    scalars.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = scalarWidth(text, i);
        scalars.push_back(width == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode());
        i += width;
    }
    return scalars;
}

QString fromUnicodeScalars(std::u32string_view scalars)
{
    return QString::fromUcs4(scalars.data(), static_cast<qsizetype>(scalars.size()));
}

QStringList wordsOf(QStringView text)
{
    QStringList words;
    QString word;
    for (const char32_t scalar : unicodeScalars(text)) {
        if (QChar::isLetterOrNumber(scalar)) {
            word += QString::fromUcs4(&scalar, 1);
        } else if (!word.isEmpty()) {
            words.append(std::exchange(word, QString()));
        }
    }
    if (!word.isEmpty()) {
        words.append(word);
    }
    return words;
}

} // namespace nemi
