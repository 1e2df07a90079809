#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

namespace nemi {

// One part of a shown text: the characters [start, end) are laid out
// together, and the next part begins at `next` (past the line break or space
// the cut fell on, which neither part shows).
struct TextPart {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    // Where the cut was decided: it depends on no character from here on,
    // so a change from here leaves the part as it is.
    qsizetype settled = 0;

    bool operator==(const TextPart&) const = default;
};

// Where a stretch of text that begins at `start` ends: at a line break once
// it holds `atLineBreak` characters, at a space once it holds `atSpace`, and
// once it holds `longest` with neither, at the last place before there where
// one character a reader sees ends and the next begins (never inside a
// letter with its marks, emoji joined into one, or a surrogate pair). A run
// with no such place in its last half (one character of thousands of code
// points) is cut at `longest` all the same, between two code points, so no
// stretch but the text's last is shorter than half of `longest`. None while
// the text ends before the stretch does; the part's `next` is past the line
// break or space. A stretch also ends at a line break after which the next
// paragraph reads the other way (see startsRightToLeft), so that each is
// laid out in its own direction.
// Whether a text reads right to left: its first strong character is of a
// right-to-left script; left to right when it has none.
bool startsRightToLeft(QStringView text);

std::optional<TextPart> nextCut(
    QStringView text, qsizetype start, qsizetype atLineBreak, qsizetype atSpace, qsizetype longest);

// Where a text is cut into the parts that are laid out one at a time, so
// that no layout, and no streamed piece landing in one, shapes more than
// about a part, however the text is made: long paragraphs, runs with no
// spaces, runs of thousands of line breaks. Short lines are laid out
// together, so a part is never much shorter than `linesTogether` unless the
// text ends. A part ends:
// - at a line break, once it holds `linesTogether` characters;
// - at a space, once it holds `partLength` (the next part shows on a new
//   line, as if the space were a line break);
// - where one character a reader sees ends, once it holds `longestPart`
//   and neither came (see nextCut).
// Every text has a part, an empty one for an empty text.
class TextParts {
public:
    static constexpr qsizetype linesTogether = 256;
    static constexpr qsizetype partLength = 2000;
    static constexpr qsizetype longestPart = partLength + partLength / 4;

    // Cuts the text, keeping the parts whose cut the first `unchanged`
    // characters decided (those that the text before and after share); the
    // index of the first part cut anew.
    std::size_t cut(QStringView text, qsizetype unchanged);
    const std::vector<TextPart>& parts() const { return parts_; }

    // The part's characters as a layout shows them, one for one: its line
    // breaks as line separators ("\r\n" as an invisible space and one).
    static QString shown(QStringView text, const TextPart& part);

private:
    std::vector<TextPart> parts_;
};

} // namespace nemi
