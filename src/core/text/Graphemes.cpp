#include "core/text/Graphemes.h"

#include <QTextBoundaryFinder>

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

bool isOneGrapheme(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    return finder.toNextBoundary() == text.size();
}

} // namespace nemi
