#include "core/policy/TermSet.h"

#include <algorithm>

namespace nemi {

namespace {

// The terms tested for one text: each at most once, collecting the matches.
class Matcher {
public:
    Matcher(const std::vector<VocabTerm>& terms, const FoldedText& text, bool stopAtFirst)
        : m_terms(terms)
        , m_text(text)
        , m_stopAtFirst(stopAtFirst)
        , m_tested(terms.size(), false)
    {
    }

    // Tests the positions; true when the walk may stop (a first match found).
    bool test(const std::vector<int>& positions)
    {
        for (const int position : positions) {
            if (test(position)) {
                return true;
            }
        }
        return false;
    }

    bool test(int position)
    {
        const auto index = static_cast<std::size_t>(position);
        if (m_tested[index]) {
            return false;
        }
        m_tested[index] = true;
        if (!m_terms[index].matches(m_text)) {
            return false;
        }
        m_matched.push_back(position);
        return m_stopAtFirst;
    }

    std::vector<int> result()
    {
        std::sort(m_matched.begin(), m_matched.end());
        return std::move(m_matched);
    }

private:
    const std::vector<VocabTerm>& m_terms;
    const FoldedText& m_text;
    bool m_stopAtFirst;
    std::vector<bool> m_tested;
    std::vector<int> m_matched;
};

} // namespace

TermSet::TermSet(const QStringList& written)
{
    for (const QString& term : written) {
        add(term);
    }
}

TermSet::TermSet(std::initializer_list<const char16_t*> written)
{
    for (const char16_t* term : written) {
        add(QStringView(term));
    }
}

void TermSet::add(QStringView written)
{
    const int position = static_cast<int>(m_terms.size());
    const VocabTerm& term = m_terms.emplace_back(written);
    if (const auto* words = std::get_if<VocabTerm::Words>(&term.kind())) {
        if (!words->tokens.empty()) {
            m_firstTokenIndex[words->tokens.front()].push_back(position);
        }
        if (words->letters.size() >= VocabTerm::shortestSpacedTerm) {
            m_spacedIndex[words->letters.substr(0, VocabTerm::shortestSpacedTerm)].push_back(position);
        }
    } else if (std::holds_alternative<VocabTerm::Stem>(term.kind())) {
        m_stemTerms.push_back(position);
    } else {
        m_substringTerms.push_back(position);
    }
}

std::vector<int> TermSet::matchingTerms(const FoldedText& text, bool stopAtFirst) const
{
    if (text.isBlank()) {
        return {};
    }
    Matcher matcher(m_terms, text, stopAtFirst);
    const auto walk = [&]() {
        // Walk whichever is smaller: the text's tokens (with their endings
        // cut off) or the index's keys.
        std::size_t tokenTotal = 0;
        for (const auto& set : text.tokenSets()) {
            tokenTotal += set.size();
        }
        if (m_firstTokenIndex.size() >= 4 * tokenTotal) {
            for (const Token& form : text.baseForms()) {
                const auto found = m_firstTokenIndex.find(form);
                if (found != m_firstTokenIndex.end() && matcher.test(found->second)) {
                    return;
                }
            }
        } else {
            for (const auto& [key, positions] : m_firstTokenIndex) {
                if (text.baseForms().contains(key) && matcher.test(positions)) {
                    return;
                }
            }
        }
        if (matcher.test(m_stemTerms)) {
            return;
        }
        if (text.usesSubstringScripts() && matcher.test(m_substringTerms)) {
            return;
        }
        // Spaced-out letters spell a word term anywhere in a run: every place
        // in the run is where one may begin.
        for (const Token& run : text.runs()) {
            for (std::size_t start = 0; start + VocabTerm::shortestSpacedTerm <= run.size(); ++start) {
                const auto found = m_spacedIndex.find(run.substr(start, VocabTerm::shortestSpacedTerm));
                if (found != m_spacedIndex.end() && matcher.test(found->second)) {
                    return;
                }
            }
        }
    };
    walk();
    return matcher.result();
}

} // namespace nemi
