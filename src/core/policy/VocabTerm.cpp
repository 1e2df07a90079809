#include "core/policy/VocabTerm.h"

#include <algorithm>

namespace nemi {

namespace {

Tokens skeletonTokens(std::u32string_view folded)
{
    Tokens tokens = GuardText::tokenize(folded);
    for (Token& token : tokens) {
        token = GuardText::skeleton(token);
    }
    return tokens;
}

Token joined(const Tokens& tokens)
{
    Token out;
    for (const Token& token : tokens) {
        out += token;
    }
    return out;
}

// A text token matches a term token when equal, or, for the last token of an
// inflected term of at least three scalars, when it adds an English ending.
bool tokenMatches(const Token& text, const Token& term, bool inflectable)
{
    if (text == term) {
        return true;
    }
    if (!inflectable || term.size() < 3 || text.size() <= term.size() || !text.starts_with(term)) {
        return false;
    }
    const std::u32string_view ending = std::u32string_view(text).substr(term.size());
    return std::find(GuardText::englishEndings.begin(), GuardText::englishEndings.end(), ending)
        != GuardText::englishEndings.end();
}

bool termMatchesAt(const Tokens& text, std::size_t start, const Tokens& term, bool inflect)
{
    for (std::size_t i = 0; i < term.size(); ++i) {
        if (!tokenMatches(text[start + i], term[i], inflect && i + 1 == term.size())) {
            return false;
        }
    }
    return true;
}

bool equalTokens(const Tokens& text, const Tokens& term, bool inflect)
{
    return text.size() == term.size() && termMatchesAt(text, 0, term, inflect);
}

bool containsTokens(const Tokens& text, const Tokens& term, bool inflect)
{
    for (std::size_t start = 0; start + term.size() <= text.size(); ++start) {
        if (termMatchesAt(text, start, term, inflect)) {
            return true;
        }
    }
    return false;
}

bool isCandidate(const std::unordered_set<Token>& set, const VocabTerm::Words& words)
{
    const Token& first = words.tokens.front();
    if (set.contains(first)) {
        return true;
    }
    if (words.tokens.size() != 1 || !words.inflect) {
        return false;
    }
    Token inflected;
    return std::any_of(GuardText::englishEndings.begin(), GuardText::englishEndings.end(), [&](std::u32string_view ending) {
        inflected.assign(first).append(ending);
        return set.contains(inflected);
    });
}

bool matchesWords(const VocabTerm::Words& words, const FoldedText& text)
{
    if (words.tokens.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < text.variants().size(); ++i) {
        if (!isCandidate(text.tokenSets()[i], words)) {
            continue;
        }
        const Tokens& variant = text.variants()[i];
        if (words.whole ? equalTokens(variant, words.tokens, words.inflect)
                        : containsTokens(variant, words.tokens, words.inflect)) {
            return true;
        }
    }
    if (words.whole || text.runs().empty()) {
        return false;
    }
    // Spaced-out letters: "p a y n o w" holds the term "pay now".
    const Token& letters = words.letters;
    return letters.size() >= VocabTerm::shortestSpacedTerm
        && std::any_of(text.runs().begin(), text.runs().end(),
            [&](const Token& run) { return run.find(letters) != Token::npos; });
}

bool matchesStem(const VocabTerm::Stem& stem, const FoldedText& text)
{
    constexpr std::size_t longestEnding = 6;
    const Token& prefix = stem.prefix;
    if (prefix.empty() || !text.firstScalars().contains(prefix.front())) {
        return false;
    }
    return std::any_of(text.variants().begin(), text.variants().end(), [&](const Tokens& variant) {
        return std::any_of(variant.begin(), variant.end(), [&](const Token& token) {
            return token.size() <= prefix.size() + longestEnding && token.starts_with(prefix);
        });
    });
}

bool matchesSubstring(const VocabTerm::Substring& substring, const FoldedText& text)
{
    if (!text.usesSubstringScripts() || substring.text.empty()) {
        return false;
    }
    return std::any_of(text.compacts().begin(), text.compacts().end(),
        [&](const Token& compact) { return compact.find(substring.text) != Token::npos; });
}

VocabTerm::Kind parse(QStringView written)
{
    bool whole = false;
    bool inflect = false;
    if (written.startsWith(u'=')) {
        whole = true;
        written = written.mid(1);
    }
    if (written.endsWith(u'+')) {
        inflect = true;
        written.chop(1);
    }
    if (written.endsWith(u'*')) {
        written.chop(1);
        return VocabTerm::Stem{joined(skeletonTokens(GuardText::foldScalars(written, GuardText::InvisibleMode::remove)))};
    }
    const std::u32string folded = GuardText::foldScalars(written, GuardText::InvisibleMode::remove);
    Tokens tokens = skeletonTokens(folded);
    if (std::any_of(folded.begin(), folded.end(), GuardText::isSubstringScript)) {
        return VocabTerm::Substring{joined(tokens)};
    }
    Token letters = whole ? Token() : joined(tokens);
    return VocabTerm::Words{std::move(tokens), inflect, whole, std::move(letters)};
}

} // namespace

VocabTerm::VocabTerm(QStringView written)
    : m_kind(parse(written))
{
}

bool VocabTerm::matches(const FoldedText& text) const
{
    return std::visit(
        [&text](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Words>) {
                return matchesWords(kind, text);
            } else if constexpr (std::is_same_v<K, Stem>) {
                return matchesStem(kind, text);
            } else {
                return matchesSubstring(kind, text);
            }
        },
        m_kind);
}

} // namespace nemi
