#pragma once

#include "core/policy/GuardText.h"

#include <QString>

#include <string>
#include <unordered_set>
#include <vector>

namespace nemi {

// One text folded once into every form the vocabularies match against, so a
// label or a line of screen text is folded a single time and then tested
// against many term sets. A text with invisible characters is folded twice
// (the invisibles removed, and read as spaces), and spaced-out letters are
// also read joined, so "Dele\u200Bte" and "P A Y" are still found.
class FoldedText {
public:
    explicit FoldedText(QStringView text);

    // Every distinct tokenisation of the text, in skeleton form, in the order
    // found; `tokenSets` holds the same tokens as sets.
    const std::vector<Tokens>& variants() const { return m_variants; }
    const std::vector<std::unordered_set<Token>>& tokenSets() const { return m_tokenSets; }
    // Per source (the two folds), its skeleton tokens joined without separator.
    const std::vector<Token>& compacts() const { return m_compacts; }
    // The joined runs of three or more one-scalar tokens.
    const std::vector<Token>& runs() const { return m_runs; }
    // The first scalar of every token of every variant.
    const std::unordered_set<char32_t>& firstScalars() const { return m_firstScalars; }
    // Every token of every variant, and each with an English ending cut off:
    // the first words a term may have to be found in the text.
    const std::unordered_set<Token>& baseForms() const { return m_baseForms; }
    // Some compact holds a scalar of a script whose terms match as substrings.
    bool usesSubstringScripts() const { return m_usesSubstringScripts; }

    // The primary fold (invisible characters removed), as text and as the
    // scalars that the context detectors walk.
    const QString& text() const { return m_text; }
    std::u32string_view scalars() const { return m_scalars; }

    // No token is left in any variant.
    bool isBlank() const { return m_isBlank; }
    // Tokens of the first variant.
    qsizetype tokenCount() const;

    bool operator==(const FoldedText&) const = default;

private:
    std::vector<Tokens> m_variants;
    std::vector<Token> m_compacts;
    std::vector<Token> m_runs;
    std::vector<std::unordered_set<Token>> m_tokenSets;
    std::unordered_set<char32_t> m_firstScalars;
    std::unordered_set<Token> m_baseForms;
    bool m_usesSubstringScripts = false;
    std::u32string m_scalars;
    QString m_text;
    bool m_isBlank = true;
};

} // namespace nemi
