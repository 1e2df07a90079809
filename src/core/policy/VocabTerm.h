#pragma once

#include "core/policy/FoldedText.h"

#include <QStringView>

#include <variant>

namespace nemi {

// One vocabulary term, parsed from its written form:
//   "pay now"   the words, consecutively, anywhere in the text;
//   "=pay now"  the whole text is exactly these words;
//   "send+"     the last word may also take an English ending (s, es, ing);
//   "pay*"      a token that begins with "pay" (at most six scalars more);
//   a term in a script written without spaces (CJK, kana, Hangul, Thai,
//   Arabic, Devanagari) matches anywhere inside the text.
// Terms are folded like texts, so "Delete" and "delete" are the same term.
class VocabTerm {
public:
    struct Words {
        Tokens tokens;
        bool inflect = false;
        bool whole = false;
        // The tokens joined, as spaced-out letters of a text spell them; empty
        // for a whole-text term, which spaced-out letters never match.
        Token letters;
        bool operator==(const Words&) const = default;
    };
    struct Stem {
        Token prefix;
        bool operator==(const Stem&) const = default;
    };
    struct Substring {
        Token text;
        bool operator==(const Substring&) const = default;
    };
    using Kind = std::variant<Words, Stem, Substring>;

    // Spaced-out letters spell a words term only when it has this many.
    static constexpr std::size_t shortestSpacedTerm = 3;

    explicit VocabTerm(QStringView written);

    const Kind& kind() const { return m_kind; }
    bool matches(const FoldedText& text) const;

    bool operator==(const VocabTerm&) const = default;

private:
    Kind m_kind;
};

} // namespace nemi
