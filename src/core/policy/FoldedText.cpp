#include "core/policy/FoldedText.h"

#include "core/text/UnicodeScalars.h"

#include <algorithm>

namespace nemi {

namespace {

template <typename T>
void appendUnique(std::vector<T>& list, T value)
{
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(std::move(value));
    }
}

} // namespace

FoldedText::FoldedText(QStringView text)
{
    GuardText::Folds folds = GuardText::foldBoth(text);
    m_scalars = std::move(folds.removed);
    m_text = fromUnicodeScalars(m_scalars);
    std::vector<std::u32string> sources{m_scalars};
    if (folds.spaced && *folds.spaced != m_scalars) {
        sources.push_back(std::move(*folds.spaced));
    }
    for (const std::u32string& source : sources) {
        Tokens tokens = GuardText::tokenize(source);
        Token compact;
        for (Token& token : tokens) {
            token = GuardText::skeleton(token);
            compact += token;
        }
        Tokens joined = GuardText::joinLetterRuns(tokens);
        for (Token& run : GuardText::letterRuns(tokens)) {
            appendUnique(m_runs, std::move(run));
        }
        appendUnique(m_variants, std::move(tokens));
        appendUnique(m_variants, std::move(joined));
        appendUnique(m_compacts, std::move(compact));
    }
    m_tokenSets.reserve(m_variants.size());
    for (const Tokens& variant : m_variants) {
        m_tokenSets.emplace_back(variant.begin(), variant.end());
        for (const Token& token : variant) {
            m_firstScalars.insert(token.front());
            m_baseForms.insert(token);
            for (const std::u32string_view ending : GuardText::englishEndings) {
                if (token.size() > ending.size() && token.ends_with(ending)) {
                    m_baseForms.emplace(token, 0, token.size() - ending.size());
                }
            }
            m_isBlank = false;
        }
    }
    m_usesSubstringScripts = std::any_of(m_compacts.begin(), m_compacts.end(), [](const Token& compact) {
        return std::any_of(compact.begin(), compact.end(), GuardText::isSubstringScript);
    });
}

qsizetype FoldedText::tokenCount() const
{
    return m_variants.empty() ? 0 : static_cast<qsizetype>(m_variants.front().size());
}

} // namespace nemi
