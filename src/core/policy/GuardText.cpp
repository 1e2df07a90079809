#include "core/policy/GuardText.h"

#include "core/text/AsciiClasses.h"
#include "core/text/Decomposition.h"
#include "core/text/UnicodeProperties.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace nemi::GuardText {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

template <std::size_t N>
bool inRanges(const std::array<Range, N>& ranges, char32_t scalar)
{
    return std::any_of(ranges.begin(), ranges.end(),
        [scalar](const Range& range) { return scalar >= range.first && scalar <= range.last; });
}

constexpr std::array<Range, 9> keepMarkScripts = {{
    {0x0900, 0x0DFF}, // Indic scripts, Devanagari to Sinhala
    {0x0E00, 0x0EFF}, // Thai, Lao
    {0x1100, 0x11FF}, // Hangul Jamo
    {0x3040, 0x30FF}, // Hiragana, Katakana
    {0x3130, 0x318F}, // Hangul compatibility Jamo
    {0x31F0, 0x31FF}, // Katakana phonetic extensions
    {0x3400, 0x4DBF}, // CJK ideographs
    {0x4E00, 0x9FFF},
    {0xAC00, 0xD7AF}, // Hangul syllables
}};

constexpr std::array<Range, 14> substringScripts = {{
    {0x0600, 0x06FF}, // Arabic and its presentation forms
    {0x0750, 0x077F},
    {0xFB50, 0xFDFF},
    {0xFE70, 0xFEFF},
    {0x0900, 0x097F}, // Devanagari
    {0x0E00, 0x0E7F}, // Thai
    {0x1100, 0x11FF}, // Hangul
    {0x3130, 0x318F},
    {0xAC00, 0xD7AF},
    {0x3040, 0x30FF}, // Kana
    {0x31F0, 0x31FF},
    {0x3400, 0x4DBF}, // CJK ideographs
    {0x4E00, 0x9FFF},
    {0xF900, 0xFAFF},
}};

// Digits and letters that stand in for others in disguised words.
constexpr std::array<std::pair<char32_t, char32_t>, 7> skeletonMap = {{
    {U'l', U'i'}, {U'1', U'i'}, {U'0', U'o'}, {U'5', U's'}, {U'3', U'e'}, {U'4', U'a'}, {U'7', U't'},
}};

constexpr char32_t cherokeeSmallOffset = 0x97D0;

std::unordered_map<char32_t, char32_t> makeLookalikes()
{
    static constexpr std::pair<char32_t, char32_t> cyrillic[] = {
        {0x0430, U'a'}, {0x0432, U'b'}, {0x0441, U'c'}, {0x0435, U'e'}, {0x043A, U'k'}, {0x043C, U'm'},
        {0x043D, U'h'}, {0x043E, U'o'}, {0x0440, U'p'}, {0x0442, U't'}, {0x0443, U'y'}, {0x0445, U'x'},
        {0x0456, U'i'}, {0x0458, U'j'}, {0x0455, U's'}, {0x0501, U'd'}, {0x04BB, U'h'}, {0x051B, U'q'},
        {0x051D, U'w'}, {0x0475, U'v'}, {0x0461, U'w'}, {0x04CF, U'i'}, {0x0491, U'r'},
    };
    static constexpr std::pair<char32_t, char32_t> greek[] = {
        {0x03B1, U'a'}, {0x03B2, U'b'}, {0x03B3, U'y'}, {0x03B5, U'e'}, {0x03B6, U'z'}, {0x03B7, U'h'},
        {0x03B9, U'i'}, {0x03BA, U'k'}, {0x03BC, U'm'}, {0x03BD, U'v'}, {0x03BF, U'o'}, {0x03C1, U'p'},
        {0x03C4, U't'}, {0x03C5, U'u'}, {0x03C7, U'x'}, {0x03C9, U'w'},
    };
    static constexpr std::pair<char32_t, char32_t> latin[] = {
        {0x0131, U'i'}, {0x0237, U'j'}, {0x0251, U'a'}, {0x0261, U'g'}, {0x0142, U'l'}, {0x00F8, U'o'},
        {0x0111, U'd'}, {0x0127, U'h'}, {0x0167, U't'}, {0x1D00, U'a'}, {0x1D0F, U'o'}, {0x1D1C, U'u'},
        {0x025B, U'e'}, {0x01DD, U'e'}, {0x0269, U'i'}, {0x0192, U'f'}, {0x0287, U't'}, {0x0253, U'b'},
        {0x0257, U'd'}, {0x0299, U'b'}, {0x1D04, U'c'}, {0x1D05, U'd'}, {0x1D07, U'e'}, {0xA730, U'f'},
        {0x0262, U'g'}, {0x029C, U'h'}, {0x026A, U'i'}, {0x1D0A, U'j'}, {0x1D0B, U'k'}, {0x029F, U'l'},
        {0x1D0D, U'm'}, {0x0274, U'n'}, {0x1D18, U'p'}, {0x0280, U'r'}, {0xA731, U's'}, {0x1D1B, U't'},
        {0x1D20, U'v'}, {0x1D21, U'w'}, {0x028F, U'y'}, {0x1D22, U'z'},
    };
    static constexpr std::pair<char32_t, char32_t> armenian[] = {
        {0x057D, U'u'}, {0x0578, U'n'}, {0x0585, U'o'}, {0x0581, U'g'}, {0x0570, U'h'}, {0x0584, U'p'},
        {0x056C, U'l'}, {0x0575, U'j'}, {0x057C, U'n'}, {0x0561, U'w'},
    };
    // Entered at the capital and at its small letter.
    static constexpr std::pair<char32_t, char32_t> cherokee[] = {
        {0x13A0, U'd'}, {0x13A1, U'r'}, {0x13A2, U't'}, {0x13A5, U'i'}, {0x13AA, U'a'}, {0x13AB, U'j'},
        {0x13AC, U'e'}, {0x13B3, U'w'}, {0x13B7, U'm'}, {0x13BB, U'h'}, {0x13C0, U'g'}, {0x13C3, U'z'},
        {0x13D2, U'r'}, {0x13D9, U'v'}, {0x13DA, U's'}, {0x13DE, U'l'}, {0x13DF, U'c'}, {0x13E2, U'p'},
        {0x13E6, U'k'},
    };
    using Rows = std::span<const std::pair<char32_t, char32_t>>;
    std::unordered_map<char32_t, char32_t> table;
    for (const Rows rows : {Rows(cyrillic), Rows(greek), Rows(latin), Rows(armenian)}) {
        table.insert(rows.begin(), rows.end());
    }
    for (const auto& [scalar, letter] : cherokee) {
        table.emplace(scalar, letter);
        table.emplace(scalar + cherokeeSmallOffset, letter);
    }
    table.emplace(0x13F4, U'b');
    table.emplace(0x13FC, U'b');
    return table;
}

bool isInvisible(char32_t scalar)
{
    return isDefaultIgnorable(scalar) || (scalar >= 0x202A && scalar <= 0x202E) || (scalar >= 0x2066 && scalar <= 0x2069)
        || scalar == 0x200E || scalar == 0x200F || scalar == 0x061C;
}

bool isMark(QChar::Category category)
{
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

bool isTokenScalar(char32_t scalar)
{
    if (scalar < 0x80) {
        return ascii::isAlnum(scalar);
    }
    switch (QChar::category(scalar)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// The full lower-case mapping: QChar gives the simple one, which differs only
// for İ (U+0130), lowered to i and a combining dot above.
void appendLowerCase(char32_t scalar, std::u32string& out)
{
    if (scalar == 0x0130) {
        out.append(U"i\u0307");
        return;
    }
    out.push_back(QChar::toLower(scalar));
}

void appendFolded(char32_t lower, std::u32string& out)
{
    static const auto& table = lookalikes();
    if (const auto found = table.find(lower); found != table.end()) {
        out.push_back(found->second);
        return;
    }
    switch (lower) {
    case 0x00DF:
        out.append(U"ss");
        break;
    case 0x00E6:
        out.append(U"ae");
        break;
    case 0x0153:
        out.append(U"oe");
        break;
    case 0x0629: // teh marbuta folds to heh
        out.push_back(0x0647);
        break;
    case 0x0649: // alef maksura folds to yeh
        out.push_back(0x064A);
        break;
    case 0x0640: // the elongation mark (tatweel) only stretches a word
        break;
    case 0x03C2: // final sigma: a word in capitals lowers to the medial form
        out.push_back(0x03C3);
        break;
    default:
        out.push_back(lower);
    }
}

} // namespace

Folds foldBoth(QStringView text)
{
    const std::u32string scalars = decomposedScalars(text);
    // The spaced fold is written beside the other and kept only when an
    // invisible character made the two differ.
    std::u32string removed;
    std::u32string spaced;
    removed.reserve(scalars.size());
    spaced.reserve(scalars.size());
    bool sawInvisible = false;
    const auto emit = [&](char32_t scalar) {
        removed.push_back(scalar);
        spaced.push_back(scalar);
    };
    std::u32string lowered;
    bool dropMarks = true;
    for (const char32_t scalar : scalars) {
        if (scalar < 0x80) {
            emit(scalar <= 0x20 || scalar == 0x7F ? U' ' : ascii::toLower(scalar));
            dropMarks = true;
            continue;
        }
        if (isInvisible(scalar)) {
            spaced.push_back(U' ');
            sawInvisible = true;
            continue;
        }
        const QChar::Category category = QChar::category(scalar);
        if (isMark(category)) {
            if (!dropMarks && category != QChar::Mark_Enclosing) {
                emit(scalar);
            }
            continue;
        }
        if (category == QChar::Separator_Space || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || category == QChar::Other_Control) {
            emit(U' ');
            dropMarks = true;
            continue;
        }
        dropMarks = markPolicy(scalar) == MarkPolicy::strip;
        lowered.clear();
        appendLowerCase(scalar, lowered);
        for (const char32_t lower : lowered) {
            const std::size_t before = removed.size();
            appendFolded(lower, removed);
            spaced.append(removed, before);
        }
    }
    Folds folds{std::move(removed), std::nullopt};
    if (sawInvisible) {
        folds.spaced = std::move(spaced);
    }
    return folds;
}

std::u32string foldScalars(QStringView text, InvisibleMode invisible)
{
    Folds folds = foldBoth(text);
    return invisible == InvisibleMode::space && folds.spaced ? std::move(*folds.spaced) : std::move(folds.removed);
}

Tokens tokenize(std::u32string_view folded)
{
    Tokens tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= folded.size(); ++i) {
        if (i < folded.size() && isTokenScalar(folded[i])) {
            continue;
        }
        if (i > start) {
            tokens.emplace_back(folded.substr(start, i - start));
        }
        start = i + 1;
    }
    return tokens;
}

Token skeleton(std::u32string_view token)
{
    Token out(token);
    for (char32_t& scalar : out) {
        for (const auto& [from, to] : skeletonMap) {
            if (scalar == from) {
                scalar = to;
                break;
            }
        }
    }
    return out;
}

namespace {

// Walks tokens, handing each joined run of three or more one-scalar tokens
// to `run` and every token outside such a run to `single`.
template <typename Run, typename Single>
void walkLetterRuns(const Tokens& tokens, Run run, Single single)
{
    std::size_t begin = 0; // first one-scalar token of the pending collection
    const auto flush = [&](std::size_t end) {
        if (end - begin >= 3) {
            Token joined;
            for (std::size_t i = begin; i < end; ++i) {
                joined += tokens[i];
            }
            run(std::move(joined));
        } else {
            for (std::size_t i = begin; i < end; ++i) {
                single(tokens[i]);
            }
        }
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].size() == 1) {
            continue;
        }
        flush(i);
        single(tokens[i]);
        begin = i + 1;
    }
    flush(tokens.size());
}

} // namespace

Tokens joinLetterRuns(const Tokens& tokens)
{
    Tokens out;
    out.reserve(tokens.size());
    walkLetterRuns(tokens, [&](Token run) { out.push_back(std::move(run)); }, [&](const Token& token) { out.push_back(token); });
    return out;
}

Tokens letterRuns(const Tokens& tokens)
{
    Tokens out;
    walkLetterRuns(tokens, [&](Token run) { out.push_back(std::move(run)); }, [](const Token&) {});
    return out;
}

MarkPolicy markPolicy(char32_t scalar)
{
    return inRanges(keepMarkScripts, scalar) ? MarkPolicy::keep : MarkPolicy::strip;
}

bool isSubstringScript(char32_t scalar)
{
    return inRanges(substringScripts, scalar);
}

const std::unordered_map<char32_t, char32_t>& lookalikes()
{
    static const std::unordered_map<char32_t, char32_t> table = makeLookalikes();
    return table;
}

} // namespace nemi::GuardText
