#include "core/json/JsonParse.h"

#include <charconv>
#include <string>
#include <string_view>

namespace nemi {

namespace {

constexpr double kMinimum = -0x1p63;
constexpr std::string_view kMinimumDigits = "9223372036854775808"; // 2^63
constexpr std::string_view kBelowMinimum = "-9223372036854777856"; // the nearest double below -2^63

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Whether the magnitude of a literal, read exactly from its digits, exceeds
// 2^63. No wider float would do: it rounds "-9223372036854775808.5" to -2^63
// as well.
bool exceedsMinimumDigits(std::string_view literal)
{
    if (literal.starts_with('-')) {
        literal.remove_prefix(1);
    }
    const std::size_t exponentAt = literal.find_first_of("eE");
    const std::string_view mantissa = literal.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = literal.substr(exponentAt + 1);
        if (!digits.empty() && digits.front() == '+') {
            digits.remove_prefix(1);
        }
        const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (read.ec != std::errc{} || read.ptr != digits.data() + digits.size()) {
            return false;
        }
    }
    const std::size_t pointAt = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, pointAt);
    std::string digits(whole);
    if (pointAt != std::string_view::npos) {
        digits.append(mantissa.substr(pointAt + 1));
    }
    // The value is 0.digits × 10^wholeDigits, once leading zeros are gone.
    long long wholeDigits = static_cast<long long>(whole.size()) + exponent;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return false;
    }
    wholeDigits -= static_cast<long long>(first);
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    const auto limitDigits = static_cast<long long>(kMinimumDigits.size());
    if (wholeDigits != limitDigits) {
        return wholeDigits > limitDigits;
    }
    std::string leading = digits.substr(0, kMinimumDigits.size());
    leading.resize(kMinimumDigits.size(), '0');
    return leading > kMinimumDigits || (leading == kMinimumDigits && digits.size() > kMinimumDigits.size());
}

// Whether the literal lies below -2^63 but its nearest double is -2^63.
bool roundsUpToMinimum(std::string_view literal)
{
    const char* end = literal.data() + literal.size();
    double rounded = 0;
    const auto read = std::from_chars(literal.data(), end, rounded);
    return read.ec == std::errc{} && read.ptr == end && rounded == kMinimum && exceedsMinimumDigits(literal);
}

} // namespace

QJsonDocument parseJson(const QByteArray& text, QJsonParseError* error)
{
    QByteArray mended; // the text with such literals replaced, once one is found
    qsizetype copied = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            continue;
        }
        // The whole number, exponent included, so that the digits of an
        // exponent are never taken for a literal of their own.
        qsizetype end = i + 1;
        while (end < text.size() && isNumberCharacter(text[end])) {
            ++end;
        }
        if (roundsUpToMinimum(std::string_view(text.constData() + i, static_cast<std::size_t>(end - i)))) {
            mended.append(text.constData() + copied, i - copied);
            mended.append(kBelowMinimum.data(), static_cast<qsizetype>(kBelowMinimum.size()));
            copied = end;
        }
        i = end - 1;
    }
    if (copied == 0) {
        return QJsonDocument::fromJson(text, error);
    }
    mended.append(text.constData() + copied, text.size() - copied);
    return QJsonDocument::fromJson(mended, error);
}

} // namespace nemi
