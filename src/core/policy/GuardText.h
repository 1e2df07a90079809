#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nemi {

// One token of folded text: a run of letters, marks and digits, as scalars.
using Token = std::u32string;
using Tokens = std::vector<Token>;

// The folding that the safety rules match words with: case, accents,
// compatibility forms, letters of other alphabets that look Latin, digits
// that stand for letters, invisible characters and spaced-out letters all
// come out the same way for texts and for vocabulary terms. Pure functions
// over fixed tables.
namespace GuardText {

// The English endings that a "+" term accepts after its last word.
inline constexpr std::array<std::u32string_view, 3> englishEndings = {U"s", U"es", U"ing"};

// What an invisible character does to its neighbours: vanish and join them,
// or split them like a space.
enum class InvisibleMode { remove, space };

// Whether combining marks after a base letter are dropped (Latin accents) or
// kept (scripts where the mark changes the letter, such as kana and Indic).
enum class MarkPolicy { strip, keep };

// Lower case, compatibility-decomposed, accents dropped outside the keep-mark
// scripts, lookalike letters replaced, separators and controls as spaces.
// Spaces are not collapsed.
std::u32string foldScalars(QStringView text, InvisibleMode invisible);

// Both folds of a text from one decoding: invisible characters removed, and,
// only when the text has any (so `spaced` also says whether it has), read as
// spaces.
struct Folds {
    std::u32string removed;
    std::optional<std::u32string> spaced;
};
Folds foldBoth(QStringView text);

// The tokens of folded text; everything but letters, marks and digits
// separates them.
Tokens tokenize(std::u32string_view folded);

// A token with the digits and letters that stand in for others replaced
// ("De1ete" and "Delete" both become "deiete").
Token skeleton(std::u32string_view token);

// Tokens with every run of three or more one-scalar tokens joined into one
// ("p a y" becomes "pay"); shorter runs stay as they are.
Tokens joinLetterRuns(const Tokens& tokens);

// Only the joined runs of joinLetterRuns.
Tokens letterRuns(const Tokens& tokens);

MarkPolicy markPolicy(char32_t scalar);

// Scripts written without spaces between words (CJK, kana, Hangul, Thai,
// Arabic, Devanagari): their terms match anywhere inside a text.
bool isSubstringScript(char32_t scalar);

// The 129 lookalike letters: a Cyrillic, Greek, Armenian, Cherokee or other
// Latin letter to the ASCII letter it passes for.
const std::unordered_map<char32_t, char32_t>& lookalikes();

} // namespace GuardText
} // namespace nemi
