#include "core/text/TextParts.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace nemi {

namespace {

// The last place at or before `at`, and past `least`, where a reader sees
// one character end and the next begin; none when the run holds no such
// place there. Read from `start`, itself a cut, so what is before it says
// nothing; the character at `at` is read whole.
std::optional<qsizetype> lastBoundary(QStringView text, qsizetype start, qsizetype at, qsizetype least)
{
    const QStringView window = text.sliced(start, at + 2 - start);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window.data(), window.size());
    finder.setPosition(at - start);
    const qsizetype found = finder.isAtBoundary() ? at - start : finder.toPreviousBoundary();
    if (found < 0 || start + found < least) {
        return std::nullopt;
    }
    return start + found;
}

// The direction a strong character gives: right to left or not; none for
// a character of no direction of its own (digits, punctuation, spaces).
std::optional<bool> strongDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirL:
        return false;
    case QChar::DirR:
    case QChar::DirAL:
        return true;
    default:
        return std::nullopt;
    }
}

// The code point at `at`, and how many code units it takes.
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        return {QChar::surrogateToUcs4(text[at], text[at + 1]), 2};
    }
    return {text[at].unicode(), 1};
}

// The direction of the line that starts at `from`, as its first strong
// character gives it, and where the line was read to. Unknown (none) when
// the line has no strong character, or the text ends before one.
std::pair<std::optional<bool>, qsizetype> lineDirection(QStringView text, qsizetype from)
{
    qsizetype at = from;
    while (at < text.size() && text[at] != u'\n') {
        const auto [c, length] = codePointAt(text, at);
        if (const std::optional<bool> direction = strongDirection(c)) {
            return {direction, at + length};
        }
        at += length;
    }
    return {std::nullopt, at};
}

} // namespace

bool startsRightToLeft(QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const auto [c, length] = codePointAt(text, at);
        if (const std::optional<bool> direction = strongDirection(c)) {
            return *direction;
        }
        at += length;
    }
    return false;
}

std::optional<TextPart> nextCut(
    QStringView text, qsizetype start, qsizetype atLineBreak, qsizetype atSpace, qsizetype longest)
{
    // The stretch's direction, once a strong character gave it.
    std::optional<bool> direction;
    // Where what was read to decide goes to, past the character at hand.
    qsizetype read = start;
    for (qsizetype at = start; at < text.size(); ++at) {
        const qsizetype held = at - start;
        if (held >= longest) {
            if (at + 2 > text.size()) {
                // Whether a character ends here, the code point here says.
                return std::nullopt;
            }
            // A run of one character (a letter under thousands of marks,
            // emoji joined on and on) is cut where it has come to, never
            // inside a code point: a part is never shorter than half the
            // longest, so their number follows the text's length.
            qsizetype cut = lastBoundary(text, start, at, start + longest / 2).value_or(at);
            if (text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate()) {
                --cut;
            }
            return TextPart{start, cut, cut, std::max(read, at + 2)};
        }
        const QChar c = text[at];
        if ((c == u'\n' && held >= atLineBreak) || (c == u' ' && held >= atSpace)) {
            return TextPart{start, at, at + 1, std::max(read, at + 1)};
        }
        if (!direction) {
            direction = strongDirection(codePointAt(text, at).first);
        }
        // A paragraph that reads the other way starts a stretch of its own,
        // laid out in its direction.
        if (c == u'\n' && direction) {
            const auto [next, readTo] = lineDirection(text, at + 1);
            read = std::max(read, readTo + 1);
            if (next && *next != *direction) {
                return TextPart{start, at, at + 1, read};
            }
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
