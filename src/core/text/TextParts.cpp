#include "core/text/TextParts.h"

namespace nemi {

namespace {

// A cut before this character would split what the reader sees as one.
bool goesOn(QChar c, QChar before)
{
    return c.isLowSurrogate() || c.isMark() || c == u'\u200D' || before == u'\u200D';
}

} // namespace

std::optional<TextPart> nextCut(
    QStringView text, qsizetype start, qsizetype atLineBreak, qsizetype atSpace, qsizetype longest)
{
    for (qsizetype at = start; at < text.size(); ++at) {
        const qsizetype held = at - start;
        if (held >= longest) {
            qsizetype cut = at;
            while (cut > start + 1 && goesOn(text[cut], text[cut - 1])) {
                --cut;
            }
            return TextPart{start, cut, cut, at + 1};
        }
        const QChar c = text[at];
        if ((c == u'\n' && held >= atLineBreak) || (c == u' ' && held >= atSpace)) {
            return TextPart{start, at, at + 1, at + 1};
        }
    }
    return std::nullopt;
}

std::size_t TextParts::cut(QStringView text, qsizetype unchanged)
{
    std::size_t kept = 0;
    while (kept < parts_.size() && parts_[kept].settled <= unchanged) {
        ++kept;
    }
    parts_.resize(kept);
    qsizetype start = kept == 0 ? 0 : parts_.back().next;
    do {
        // Ended by the text, a part is decided again by any character added.
        parts_.push_back(nextCut(text, start, linesTogether, partLength, longestPart)
                .value_or(TextPart{start, text.size(), text.size(), text.size() + 1}));
        start = parts_.back().next;
    } while (parts_.back().end < text.size());
    return kept;
}

QString TextParts::shown(QStringView text, const TextPart& part)
{
    QString shown = text.sliced(part.start, part.end - part.start).toString();
    for (qsizetype at = 0; at < shown.size(); ++at) {
        if (shown[at] == u'\n') {
            shown[at] = QChar::LineSeparator;
        } else if (shown[at] == u'\r') {
            const qsizetype after = part.start + at + 1;
            const bool pair = after < text.size() && text[after] == u'\n';
            shown[at] = pair ? QChar(u'\u200B') : QChar(QChar::LineSeparator);
        }
    }
    return shown;
}

} // namespace nemi
