#include "core/text/TextEdges.h"

namespace nemi {

namespace {

template <typename Trimmable>
QString trimmedWhere(QStringView text, Trimmable trimmable)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && trimmable(text.at(start))) {
        ++start;
    }
    while (end > start && trimmable(text.at(end - 1))) {
        --end;
    }
    return text.sliced(start, end - start).toString();
}

// UTF-16 length of the first scalar: a surrogate pair counts as one.
qsizetype firstScalarWidth(QStringView text)
{
    return text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
}

template <typename Change>
QString withFirstChanged(QStringView text, Change change)
{
    if (text.isEmpty()) {
        return {};
    }
    const qsizetype width = firstScalarWidth(text);
    QString changed = change(text.first(width).toString());
    changed.append(text.sliced(width));
    return changed;
}

} // namespace

bool isLineBreak(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
}

QString trimmedSpaces(QStringView text)
{
    return trimmedWhere(text, [](QChar c) { return c.isSpace() && !isLineBreak(c); });
}

QString trimmedLineBreaks(QStringView text)
{
    return trimmedWhere(text, isLineBreak);
}

QString trimmedSpacesAndTabs(QStringView text)
{
    return trimmedWhere(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString withFirstUpper(QStringView text)
{
    return withFirstChanged(text, [](const QString& first) { return first.toUpper(); });
}

QString withFirstLower(QStringView text)
{
    return withFirstChanged(text, [](const QString& first) { return first.toLower(); });
}

} // namespace nemi
