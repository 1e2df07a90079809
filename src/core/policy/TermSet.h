#pragma once

#include "core/policy/FoldedText.h"
#include "core/policy/VocabTerm.h"

#include <QStringList>

#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace nemi {

// A compiled vocabulary: its terms in the order written (a term's position is
// its identity in every answer) with an index of the word terms by their first
// token, so a text is tested only against the terms it could match. Built
// once and read from any thread.
class TermSet {
public:
    explicit TermSet(const QStringList& written);
    TermSet(std::initializer_list<const char16_t*> written);

    const std::vector<VocabTerm>& terms() const { return m_terms; }

    // The positions of the terms found in the text, ascending, each once; with
    // stopAtFirst the first one found alone. A blank text matches nothing.
    std::vector<int> matchingTerms(const FoldedText& text, bool stopAtFirst) const;

    // Some term occurs in the text: the yes/no question of most callers.
    bool matches(const FoldedText& text) const { return !matchingTerms(text, true).empty(); }

private:
    void add(QStringView written);

    std::vector<VocabTerm> m_terms;
    std::unordered_map<Token, std::vector<int>> m_firstTokenIndex;
    // Word terms by the first scalars of their letters, for texts with
    // spaced-out letters.
    std::unordered_map<Token, std::vector<int>> m_spacedIndex;
    std::vector<int> m_stemTerms;
    std::vector<int> m_substringTerms;
};

} // namespace nemi
