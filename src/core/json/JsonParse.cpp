#include "core/json/JsonParse.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace nemi {

namespace {

// The long double of x86-64 and ARM64 holds every 64-bit integer exactly, so
// it tells a literal just below -2^63 from -2^63 itself.
static_assert(std::numeric_limits<long double>::digits >= 64);

constexpr double kMinimum = -0x1p63;
constexpr std::string_view kBelowMinimum = "-9223372036854777856"; // the nearest double below -2^63

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Whether the literal lies below -2^63 but its nearest double is -2^63.
bool roundsUpToMinimum(std::string_view literal)
{
    const char* end = literal.data() + literal.size();
    double rounded = 0;
    long double exact = 0;
    const auto narrow = std::from_chars(literal.data(), end, rounded);
    const auto wide = std::from_chars(literal.data(), end, exact);
    return narrow.ec == std::errc{} && narrow.ptr == end && wide.ec == std::errc{} && wide.ptr == end
        && rounded == kMinimum && exact < static_cast<long double>(kMinimum);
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
