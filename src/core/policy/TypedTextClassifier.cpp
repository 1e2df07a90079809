#include "core/policy/TypedTextClassifier.h"

#include "core/text/AsciiClasses.h"
#include "core/text/Decomposition.h"
#include "core/text/UnicodeProperties.h"
#include "core/text/UnicodeScalars.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace nemi {

QString rawValue(TypedTextClass kind)
{
    switch (kind) {
    case TypedTextClass::short_:
        return QStringLiteral("short");
    case TypedTextClass::long_:
        return QStringLiteral("long");
    case TypedTextClass::secretLike:
        return QStringLiteral("secretLike");
    }
    return {};
}

QString rawValue(SecretKind kind)
{
    switch (kind) {
    case SecretKind::privateKey:
        return QStringLiteral("privateKey");
    case SecretKind::cloudKey:
        return QStringLiteral("cloudKey");
    case SecretKind::apiToken:
        return QStringLiteral("apiToken");
    case SecretKind::jwt:
        return QStringLiteral("jwt");
    case SecretKind::bearerToken:
        return QStringLiteral("bearerToken");
    case SecretKind::urlCredentials:
        return QStringLiteral("urlCredentials");
    case SecretKind::passwordAssignment:
        return QStringLiteral("passwordAssignment");
    case SecretKind::cardNumber:
        return QStringLiteral("cardNumber");
    case SecretKind::iban:
        return QStringLiteral("iban");
    case SecretKind::nationalID:
        return QStringLiteral("nationalID");
    case SecretKind::highEntropyToken:
        return QStringLiteral("highEntropyToken");
    }
    return {};
}

namespace {

using ascii::isAlnum;
using ascii::isDigit;
using ascii::isLetter;
using ascii::isLower;
using ascii::isUpper;

bool isOneOf(char32_t c, std::u32string_view set)
{
    return set.find(c) != std::u32string_view::npos;
}

// The scalars a token's tail may use after its issuer's prefix.
enum class TailClass { alnum, upperAlnum, urlSafe, hex, alnumUnderscore, urlSafeDot, base64 };

bool inTail(TailClass tail, char32_t c)
{
    switch (tail) {
    case TailClass::alnum:
        return isAlnum(c);
    case TailClass::upperAlnum:
        return isUpper(c) || isDigit(c);
    case TailClass::urlSafe:
        return isAlnum(c) || c == U'-' || c == U'_';
    case TailClass::hex:
        return isDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
    case TailClass::alnumUnderscore:
        return isAlnum(c) || c == U'_';
    case TailClass::urlSafeDot:
        return isAlnum(c) || c == U'-' || c == U'.' || c == U'_';
    case TailClass::base64:
        return isAlnum(c) || c == U'+' || c == U'/' || c == U'=';
    }
    return false;
}

struct TokenRule {
    std::u32string_view prefix; // matched case-sensitively
    std::size_t minTail;
    TailClass tail;
    SecretKind kind;
};

// The issuers' published token prefixes. Order matters: the first rule that
// fires names the kind.
constexpr std::array<TokenRule, 31> tokenRules = {{
    // A cloud provider's access key identifiers.
    {U"AKIA", 16, TailClass::upperAlnum, SecretKind::cloudKey},
    {U"ASIA", 16, TailClass::upperAlnum, SecretKind::cloudKey},
    {U"ABIA", 16, TailClass::upperAlnum, SecretKind::cloudKey},
    {U"ACCA", 16, TailClass::upperAlnum, SecretKind::cloudKey},
    {U"AIDA", 16, TailClass::upperAlnum, SecretKind::cloudKey},
    {U"AROA", 16, TailClass::upperAlnum, SecretKind::cloudKey},
    // A cloud provider's API key.
    {U"AIza", 35, TailClass::urlSafe, SecretKind::cloudKey},
    // The account key of a cloud storage connection string.
    {U"AccountKey=", 40, TailClass::base64, SecretKind::cloudKey},
    // A cloud platform's personal access token.
    {U"dop_v1_", 40, TailClass::hex, SecretKind::cloudKey},
    // A code-hosting service's token types.
    {U"ghp_", 30, TailClass::alnum, SecretKind::apiToken},
    {U"gho_", 30, TailClass::alnum, SecretKind::apiToken},
    {U"ghu_", 30, TailClass::alnum, SecretKind::apiToken},
    {U"ghs_", 30, TailClass::alnum, SecretKind::apiToken},
    {U"ghr_", 30, TailClass::alnum, SecretKind::apiToken},
    // The same service's fine-grained token.
    {U"github_pat_", 22, TailClass::alnumUnderscore, SecretKind::apiToken},
    // Another code-hosting service's personal token.
    {U"glpat-", 20, TailClass::urlSafe, SecretKind::apiToken},
    // A package registry's token.
    {U"npm_", 30, TailClass::alnum, SecretKind::apiToken},
    // A team-chat service's bot, user and app tokens.
    {U"xoxb-", 10, TailClass::urlSafe, SecretKind::apiToken},
    {U"xoxp-", 10, TailClass::urlSafe, SecretKind::apiToken},
    {U"xoxa-", 10, TailClass::urlSafe, SecretKind::apiToken},
    {U"xoxe-", 10, TailClass::urlSafe, SecretKind::apiToken},
    {U"xapp-", 10, TailClass::urlSafe, SecretKind::apiToken},
    // A payment processor's live secret and restricted keys.
    {U"sk_live_", 16, TailClass::alnum, SecretKind::apiToken},
    {U"rk_live_", 16, TailClass::alnum, SecretKind::apiToken},
    // A webhook signing secret.
    {U"whsec_", 16, TailClass::alnum, SecretKind::apiToken},
    // AI service keys.
    {U"sk-proj-", 20, TailClass::urlSafe, SecretKind::apiToken},
    {U"sk-ant-", 20, TailClass::urlSafe, SecretKind::apiToken},
    {U"sk-", 32, TailClass::alnumUnderscore, SecretKind::apiToken},
    // A model hub's token.
    {U"hf_", 30, TailClass::alnum, SecretKind::apiToken},
    // A shop platform's access token.
    {U"shpat_", 32, TailClass::hex, SecretKind::apiToken},
    // An e-mail delivery service's key.
    {U"SG.", 30, TailClass::urlSafeDot, SecretKind::apiToken},
}};

// Words that introduce a password, and words that introduce another secret;
// looked for in the ASCII-lowered text.
constexpr std::array<std::u32string_view, 14> passwordWords = {U"password", U"passwd", U"pwd", U"passphrase",
    U"passcode", U"contrasena", U"mot de passe", U"passwort", U"kennwort", U"senha", U"wachtwoord", U"parola",
    U"sifre", U"пароль"};
constexpr std::array<std::u32string_view, 12> secretWords = {U"api_key", U"apikey", U"api-key", U"api key", U"secret",
    U"access_key", U"secret_key", U"private_key", U"client_secret", U"auth_token", U"access_token", U"token"};

// The marker that opens every PEM-armoured block, the words of a private-key
// block, and the header keywords of PuTTY key files.
constexpr std::u32string_view pemBegin = U"-----begin";
constexpr std::u32string_view pemPrivateKey = U"private key";
constexpr std::u32string_view puttyPrivate = U"puttyprivate";
constexpr std::u32string_view puttyHeader = U"putty-user-key-file-";

// A set of scalars tested by table: ASCII members, and the no-break space.
class ScalarSet {
public:
    consteval ScalarSet(std::string_view ascii, bool noBreakSpace)
        : m_noBreakSpace(noBreakSpace)
    {
        for (const char c : ascii) {
            m_ascii[static_cast<unsigned char>(c)] = true;
        }
    }

    constexpr bool contains(char32_t c) const { return c < 0x80 ? m_ascii[c] : c == 0xA0 && m_noBreakSpace; }

private:
    std::array<bool, 128> m_ascii{};
    bool m_noBreakSpace;
};

constexpr ScalarSet wordSeparators("\t\n\r \"'(),;`", true);
constexpr ScalarSet blanks("\t\n\r \"'", true);

struct Word {
    std::size_t begin;
    std::size_t end;
    std::size_t size() const { return end - begin; }
};

// The text cleaned once (compatibility-decomposed, without invisible
// characters and non-spacing marks, so a zero-width space cannot split a
// token), and the same scalars as bytes with A-Z lowered and every other
// scalar above ASCII as one byte that no ASCII needle holds, so the word
// searches run as byte searches.
class Scan {
public:
    explicit Scan(QStringView text)
        : cleaned(decomposedScalars(text))
    {
        std::erase_if(cleaned, [](char32_t c) {
            if (c < 0x80) {
                return false;
            }
            const QChar::Category category = QChar::category(c);
            return isDefaultIgnorable(c) || category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
        });
        lowered.resize(cleaned.size());
        std::transform(cleaned.begin(), cleaned.end(), lowered.begin(), [](char32_t c) {
            return c >= 0x80 ? nonAscii : static_cast<char>(ascii::toLower(c));
        });
    }

    std::u32string_view word(const Word& word) const
    {
        return std::u32string_view(cleaned).substr(word.begin, word.size());
    }

    // The word that begins at or after position, if any: words run between
    // separators.
    std::optional<Word> wordFrom(std::size_t position) const
    {
        while (position < cleaned.size() && wordSeparators.contains(cleaned[position])) {
            ++position;
        }
        if (position == cleaned.size()) {
            return std::nullopt;
        }
        std::size_t end = position;
        while (end < cleaned.size() && !wordSeparators.contains(cleaned[end])) {
            ++end;
        }
        return Word{position, end};
    }

    // Some word satisfies the test.
    template <typename Test>
    bool anyWord(Test test) const
    {
        for (auto word = wordFrom(0); word; word = wordFrom(word->end)) {
            if (test(*word)) {
                return true;
            }
        }
        return false;
    }

    // Calls found(position) at every occurrence of needle, overlaps included,
    // until it answers true. ASCII letters match in either case, other
    // scalars only as they are.
    template <typename Found>
    bool anyIndex(std::u32string_view needle, Found found) const
    {
        if (!std::all_of(needle.begin(), needle.end(), [](char32_t c) { return c < 0x80; })) {
            return anyIndexOf(std::array{needle}, [&](std::size_t, std::size_t at) { return found(at); });
        }
        const std::string bytes(needle.begin(), needle.end());
        const char* const begin = lowered.data();
        const char* const end = begin + lowered.size();
        for (const char* at = begin; at < end;) {
            const auto* hit = static_cast<const char*>(memmem(at, static_cast<std::size_t>(end - at), bytes.data(), bytes.size()));
            if (hit == nullptr) {
                return false;
            }
            if (found(static_cast<std::size_t>(hit - begin))) {
                return true;
            }
            at = hit + 1;
        }
        return false;
    }

    // The same for many needles in one pass: found(k, position) for each
    // occurrence of needles[k], in the order of position.
    template <std::size_t N, typename Found>
    bool anyIndexOf(const std::array<std::u32string_view, N>& needles, Found found) const
    {
        static_assert(N <= 64);
        std::array<std::uint64_t, 129> byFirst{}; // needles by their first lowered byte; 128 for the rest
        for (std::size_t k = 0; k < N; ++k) {
            byFirst[std::min<char32_t>(needles[k].front(), 128)] |= std::uint64_t{1} << k;
        }
        for (std::size_t at = 0; at < lowered.size(); ++at) {
            for (std::uint64_t candidates = byFirst[static_cast<unsigned char>(lowered[at])]; candidates != 0;
                 candidates &= candidates - 1) {
                const auto k = static_cast<std::size_t>(std::countr_zero(candidates));
                if (occursAt(at, needles[k]) && found(k, at)) {
                    return true;
                }
            }
        }
        return false;
    }

    bool contains(std::u32string_view needle) const
    {
        return anyIndex(needle, [](std::size_t) { return true; });
    }

    // The lowered text continues with the ASCII text at position.
    bool continuesWith(std::size_t position, std::string_view ascii) const
    {
        return std::string_view(lowered).substr(std::min(position, lowered.size())).starts_with(ascii);
    }

    std::u32string cleaned;
    std::string lowered;

private:
    static constexpr char nonAscii = '\x80';

    bool occursAt(std::size_t at, std::u32string_view needle) const
    {
        if (at + needle.size() > cleaned.size()) {
            return false;
        }
        for (std::size_t k = 0; k < needle.size(); ++k) {
            const char32_t c = needle[k];
            if (c < 0x80 ? lowered[at + k] != static_cast<char>(c) : cleaned[at + k] != c) {
                return false;
            }
        }
        return true;
    }
};

bool hasPrivateKey(const Scan& scan)
{
    return (scan.contains(pemBegin) && (scan.contains(pemPrivateKey) || scan.contains(puttyPrivate)))
        || scan.contains(puttyHeader);
}

// The first token rule that fires, in table order.
std::optional<SecretKind> tokenKind(const Scan& scan)
{
    // Every rule's prefix begins with an ASCII letter; skip other positions fast.
    std::array<bool, 128> firsts{};
    for (const TokenRule& rule : tokenRules) {
        firsts[rule.prefix.front()] = true;
    }
    const std::u32string_view text = scan.cleaned;
    std::size_t best = tokenRules.size();
    for (std::size_t i = 0; i < text.size() && best > 0; ++i) {
        if (text[i] >= 128 || !firsts[text[i]] || (i > 0 && isAlnum(text[i - 1]))) {
            continue;
        }
        const std::u32string_view rest = text.substr(i);
        for (std::size_t r = 0; r < best; ++r) {
            const TokenRule& rule = tokenRules[r];
            if (!rest.starts_with(rule.prefix)) {
                continue;
            }
            // Counting stops at the least tail, so no occurrence walks a long run.
            std::size_t tail = 0;
            for (std::size_t j = rule.prefix.size(); j < rest.size() && tail < rule.minTail && inTail(rule.tail, rest[j]);
                 ++j) {
                ++tail;
            }
            if (tail >= rule.minTail) {
                best = r;
                break;
            }
        }
    }
    return best < tokenRules.size() ? std::optional(tokenRules[best].kind) : std::nullopt;
}

bool isJwtPart(std::u32string_view part)
{
    return part.size() >= 8
        && std::all_of(part.begin(), part.end(), [](char32_t c) { return isAlnum(c) || c == U'_' || c == U'-'; });
}

bool hasJwt(const Scan& scan)
{
    return scan.anyWord([&](const Word& w) {
        const std::u32string_view word = scan.word(w);
        if (word.size() < 31 || !word.starts_with(U"eyJ")) {
            return false;
        }
        const std::size_t first = word.find(U'.');
        const std::size_t second = first == std::u32string_view::npos ? first : word.find(U'.', first + 1);
        if (second == std::u32string_view::npos || word.find(U'.', second + 1) != std::u32string_view::npos) {
            return false;
        }
        return isJwtPart(word.substr(0, first)) && isJwtPart(word.substr(first + 1, second - first - 1))
            && isJwtPart(word.substr(second + 1));
    });
}

bool hasBearer(const Scan& scan)
{
    constexpr std::u32string_view bearer = U"bearer ";
    constexpr std::size_t least = 20;
    const std::u32string_view text = scan.cleaned;
    return scan.anyIndex(bearer, [&](std::size_t at) {
        std::size_t run = 0;
        for (std::size_t j = at + bearer.size(); j < text.size() && run < least; ++j) {
            if (!isAlnum(text[j]) && !isOneOf(text[j], U"._~+/=-")) {
                break;
            }
            ++run;
        }
        return run >= least;
    });
}

bool hasURLCredentials(const Scan& scan)
{
    const std::u32string_view text = scan.cleaned;
    // A walk ends at the next "/" at the latest, so walks never overlap.
    return scan.anyIndex(U"://", [&](std::size_t at) {
        std::size_t user = 0;
        std::size_t password = 0;
        bool inPassword = false;
        for (std::size_t j = at + 3; j < text.size(); ++j) {
            const char32_t c = text[j];
            if (c == U'@') {
                return inPassword && user > 0 && password > 0;
            }
            if (isOneOf(c, U"\t\n\r #/?\u00A0")) {
                return false;
            }
            if (c == U':' && !inPassword) {
                inPassword = true;
            } else {
                ++(inPassword ? password : user);
            }
        }
        return false;
    });
}

// Where a password or secret is written down: "password: hunter22",
// "my pwd is s3cret!", "api_key = 1234abcd5678".
class Assignments {
public:
    explicit Assignments(const Scan& scan)
        : m_scan(scan)
        , m_text(scan.cleaned)
    {
    }

    bool passwordAt(std::size_t end)
    {
        std::size_t at = skipBlanks(end);
        bool explicitForm = false;
        if (at < m_text.size() && (m_text[at] == U'=' || m_text[at] == U':')) {
            explicitForm = true;
            at = skipBlanks(at + 1);
        } else if (m_scan.continuesWith(at, "is ")) {
            at = skipBlanks(at + 3);
        } else {
            return false;
        }
        const Value value = valueAt(at);
        return value.end - at >= 6 && (explicitForm || value.hasDigitFrom(at));
    }

    bool secretAt(std::size_t end)
    {
        std::size_t at = skipBlanks(end);
        if (at >= m_text.size() || (m_text[at] != U'=' && m_text[at] != U':')) {
            return false;
        }
        at = skipBlanks(at + 1);
        const Value value = valueAt(at);
        return value.end - at >= 12 && value.hasDigitFrom(at);
    }

private:
    // A run of non-blank scalars, measured from `begin`, with its last digit.
    struct Value {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::optional<std::size_t> lastDigit;
        bool hasDigitFrom(std::size_t at) const { return lastDigit && *lastDigit >= at; }
    };

    static bool isBlank(char32_t c) { return blanks.contains(c); }

    std::size_t skipBlanks(std::size_t at) const
    {
        while (at < m_text.size() && isBlank(m_text[at])) {
            ++at;
        }
        return at;
    }

    // The value that starts at `at`. The run last measured answers for every
    // position inside it, so "token=token=token=..." measures its one long
    // value once, not once per occurrence.
    Value valueAt(std::size_t at)
    {
        if (at >= m_last.begin && at < m_last.end) {
            return m_last;
        }
        Value value{at, at, std::nullopt};
        while (value.end < m_text.size() && !isBlank(m_text[value.end])) {
            if (isDigit(m_text[value.end])) {
                value.lastDigit = value.end;
            }
            ++value.end;
        }
        if (value.end > value.begin) {
            m_last = value;
        }
        return value;
    }

    const Scan& m_scan;
    std::u32string_view m_text;
    Value m_last;
};

bool hasPasswordAssignment(const Scan& scan)
{
    constexpr std::array words = [] {
        std::array<std::u32string_view, passwordWords.size() + secretWords.size()> all{};
        std::copy(passwordWords.begin(), passwordWords.end(), all.begin());
        std::copy(secretWords.begin(), secretWords.end(), all.begin() + passwordWords.size());
        return all;
    }();
    Assignments assignments(scan);
    return scan.anyIndexOf(words, [&](std::size_t k, std::size_t at) {
        const std::size_t end = at + words[k].size();
        return k < passwordWords.size() ? assignments.passwordAt(end) : assignments.secretAt(end);
    });
}

bool isPlausibleCard(const std::vector<int>& digits)
{
    const int d1 = digits[0];
    const int p2 = d1 * 10 + digits[1];
    const int p4 = p2 * 100 + digits[2] * 10 + digits[3];
    const bool issuer = d1 == 4 || (p2 >= 51 && p2 <= 55) || (p4 >= 2221 && p4 <= 2720) || p2 == 34 || p2 == 35
        || p2 == 37 || p2 == 62 || p2 == 65 || p4 == 6011 || p2 == 30 || p2 == 36 || p2 == 38 || p2 == 39
        || (digits.size() >= 16 && (p2 == 50 || (p2 >= 56 && p2 <= 69)));
    if (!issuer) {
        return false;
    }
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int digit = digits[digits.size() - 1 - i];
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9) {
                digit -= 9;
            }
        }
        sum += digit;
    }
    return sum % 10 == 0;
}

bool hasCardNumber(const Scan& scan)
{
    const std::u32string_view text = scan.cleaned;
    std::vector<int> digits;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i]) || (i > 0 && isDigit(text[i - 1]))) {
            ++i;
            continue;
        }
        // Digits with single spaces or hyphens between them.
        digits.clear();
        std::size_t j = i;
        while (j < text.size()) {
            if (isDigit(text[j])) {
                if (digits.size() < 20) {
                    digits.push_back(static_cast<int>(text[j] - U'0'));
                }
                ++j;
            } else if ((text[j] == U' ' || text[j] == U'-') && j + 1 < text.size() && isDigit(text[j + 1])) {
                ++j;
            } else {
                break;
            }
        }
        if (digits.size() >= 13 && digits.size() <= 19 && isPlausibleCard(digits)) {
            return true;
        }
        i = std::max(j, i + 1);
    }
    return false;
}

// ISO 7064 MOD 97-10 over the first four scalars moved to the end.
bool hasIbanChecksum(std::u32string_view candidate)
{
    int value = 0;
    const auto add = [&](char32_t c) {
        if (isDigit(c)) {
            value = (value * 10 + static_cast<int>(c - U'0')) % 97;
        } else {
            value = (value * 100 + static_cast<int>(ascii::toLower(c) - U'a') + 10) % 97;
        }
    };
    for (const char32_t c : candidate.substr(4)) {
        add(c);
    }
    for (const char32_t c : candidate.substr(0, 4)) {
        add(c);
    }
    return value == 1;
}

bool isIban(std::u32string_view candidate)
{
    return candidate.size() >= 15 && candidate.size() <= 34 && std::all_of(candidate.begin(), candidate.end(), isAlnum)
        && hasIbanChecksum(candidate);
}

bool hasIban(const Scan& scan)
{
    constexpr std::size_t longest = 34;
    std::u32string candidate;
    return scan.anyWord([&](const Word& w) {
        const std::u32string_view word = scan.word(w);
        if (word.size() < 4 || !isLetter(word[0]) || !isLetter(word[1]) || !isDigit(word[2]) || !isDigit(word[3])) {
            return false;
        }
        candidate.assign(word);
        if (isIban(candidate)) {
            return true;
        }
        // An IBAN written in groups: join the next words while they may
        // belong. A word that would make it too long ends the search unread.
        for (auto next = scan.wordFrom(w.end); next && candidate.size() < longest; next = scan.wordFrom(next->end)) {
            const std::u32string_view group = scan.word(*next);
            if (candidate.size() + group.size() > longest || !std::all_of(group.begin(), group.end(), isAlnum)) {
                return false;
            }
            candidate += group;
            if (isIban(candidate)) {
                return true;
            }
        }
        return false;
    });
}

int number(std::u32string_view digits)
{
    int value = 0;
    for (const char32_t c : digits) {
        value = value * 10 + static_cast<int>(c - U'0');
    }
    return value;
}

bool hasNationalID(const Scan& scan)
{
    const std::u32string_view text = scan.cleaned;
    constexpr std::size_t width = 11; // ddd-dd-dddd
    for (std::size_t i = 0; i + width <= text.size(); ++i) {
        const std::u32string_view window = text.substr(i, width);
        if (window[3] != U'-' || window[6] != U'-') {
            continue;
        }
        const std::u32string_view area = window.substr(0, 3);
        const std::u32string_view group = window.substr(4, 2);
        const std::u32string_view serial = window.substr(7, 4);
        const auto allDigits = [](std::u32string_view part) { return std::all_of(part.begin(), part.end(), isDigit); };
        if (!allDigits(area) || !allDigits(group) || !allDigits(serial)) {
            continue;
        }
        if ((i > 0 && (isDigit(text[i - 1]) || text[i - 1] == U'-')) || (i + width < text.size() && isDigit(text[i + width]))) {
            continue;
        }
        const int areaNumber = number(area);
        if (areaNumber >= 1 && areaNumber <= 899 && areaNumber != 666 && number(group) != 0 && number(serial) != 0) {
            return true;
        }
    }
    return false;
}

bool isHighEntropy(std::u32string_view word)
{
    if (word.size() < 32) {
        return false;
    }
    std::array<int, 128> counts{};
    bool upper = false;
    bool lower = false;
    bool digit = false;
    for (const char32_t c : word) {
        if (!isAlnum(c) && !isOneOf(c, U"+/_=-")) {
            return false;
        }
        upper = upper || isUpper(c);
        lower = lower || isLower(c);
        digit = digit || isDigit(c);
        ++counts[c];
    }
    if (!upper || !lower || !digit) {
        return false;
    }
    double bits = 0;
    const auto total = static_cast<double>(word.size());
    for (const int count : counts) {
        if (count > 0) {
            const double p = count / total;
            bits -= p * std::log2(p);
        }
    }
    return bits >= 4.2;
}

bool hasHighEntropyToken(const Scan& scan)
{
    return scan.anyWord([&](const Word& word) { return isHighEntropy(scan.word(word)); });
}

} // namespace

namespace TypedTextClassifier {

TypedTextClass classify(QStringView text)
{
    if (secretKind(text)) {
        return TypedTextClass::secretLike;
    }
    return usesPastePath(text) ? TypedTextClass::long_ : TypedTextClass::short_;
}

bool usesPastePath(QStringView text)
{
    return unicodeScalarCount(text) >= pasteThreshold;
}

std::optional<SecretKind> secretKind(QStringView text)
{
    const Scan scan(text);
    if (hasPrivateKey(scan)) {
        return SecretKind::privateKey;
    }
    if (const auto token = tokenKind(scan)) {
        return token;
    }
    if (hasJwt(scan)) {
        return SecretKind::jwt;
    }
    if (hasBearer(scan)) {
        return SecretKind::bearerToken;
    }
    if (hasURLCredentials(scan)) {
        return SecretKind::urlCredentials;
    }
    if (hasPasswordAssignment(scan)) {
        return SecretKind::passwordAssignment;
    }
    if (hasCardNumber(scan)) {
        return SecretKind::cardNumber;
    }
    if (hasIban(scan)) {
        return SecretKind::iban;
    }
    if (hasNationalID(scan)) {
        return SecretKind::nationalID;
    }
    if (hasHighEntropyToken(scan)) {
        return SecretKind::highEntropyToken;
    }
    return std::nullopt;
}

} // namespace TypedTextClassifier
} // namespace nemi
