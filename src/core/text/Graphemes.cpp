#include "core/text/Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace nemi {

std::vector<QString> graphemes(const QString& text)
{
    std::vector<QString> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        out.push_back(text.sliced(start, end - start));
        start = end;
    }
    return out;
}

QString leadingGraphemes(const QString& text, std::size_t count)
{
    // A window of a few code units a character, widened while the
    // characters in it run short of the count before the text's end.
    for (qsizetype window = static_cast<qsizetype>(4 * count + 4);; window *= 2) {
        const QString part = text.first(std::min(window, text.size()));
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
        qsizetype end = 0;
        std::size_t found = 0;
        while (found < count) {
            const qsizetype next = finder.toNextBoundary();
            if (next <= 0) {
                break;
            }
            end = next;
            ++found;
        }
        // Where a character ends depends on the one after it, which the
        // window may have cut in half: only a boundary with a whole code
        // point after it in the window is sure.
        if (part.size() == text.size() || (found == count && end + 2 <= part.size())) {
            return text.first(end);
        }
    }
}

bool isOneGrapheme(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    return finder.toNextBoundary() == text.size();
}

} // namespace nemi
