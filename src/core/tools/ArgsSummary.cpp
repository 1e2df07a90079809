#include "core/tools/ArgsSummary.h"

#include "core/text/TextEdges.h"

#include <QStringList>

namespace nemi {

namespace {

bool isKeyCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// Where the next item (" name=") starts at or after from; the end when none.
qsizetype nextItem(QStringView summary, qsizetype from)
{
    for (qsizetype space = from; space < summary.size(); ++space) {
        if (summary.at(space) != u' ') {
            continue;
        }
        qsizetype end = space + 1;
        while (end < summary.size() && isKeyCharacter(summary.at(end))) {
            ++end;
        }
        if (end > space + 1 && end < summary.size() && summary.at(end) == u'=') {
            return space;
        }
    }
    return summary.size();
}

// A whole decimal number in the 64-bit range, with an optional sign.
bool isWholeNumber(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    if (digits.isEmpty()) {
        return false;
    }
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    bool ok = false;
    (void)text.toLongLong(&ok);
    return ok;
}

} // namespace

std::optional<QString> ArgsSummary::value(QStringView key, QStringView summary)
{
    const QString item = key.toString() + u'=';
    const qsizetype at = summary.indexOf(item);
    if (at < 0 || (at > 0 && summary.at(at - 1) != u' ')) {
        return std::nullopt;
    }
    const qsizetype start = at + item.size();
    const QString found = trimmedSpaces(summary.sliced(start, nextItem(summary, start) - start));
    if (found.isEmpty()) {
        return std::nullopt;
    }
    return found;
}

std::optional<QString> ArgsSummary::files(QStringView summary)
{
    const auto moves = value(u"moves", summary);
    if (!moves) {
        return std::nullopt;
    }
    const qsizetype colon = moves->indexOf(u':');
    if (colon < 0) {
        return std::nullopt;
    }
    const QString count = moves->first(colon);
    if (!count.endsWith(u" files") && !count.endsWith(u" file")) {
        return std::nullopt;
    }
    const QStringList pieces = count.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || !isWholeNumber(pieces.first())) {
        return std::nullopt;
    }
    return count;
}

} // namespace nemi
