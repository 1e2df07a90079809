#pragma once

// Character classes of ASCII scalars only, for rules that must not widen to
// other scripts (token prefixes, host labels, file extensions).
namespace nemi::ascii {

constexpr bool isUpper(char32_t c)
{
    return c >= U'A' && c <= U'Z';
}

constexpr bool isLower(char32_t c)
{
    return c >= U'a' && c <= U'z';
}

constexpr bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

constexpr bool isLetter(char32_t c)
{
    return isUpper(c) || isLower(c);
}

constexpr bool isAlnum(char32_t c)
{
    return isLetter(c) || isDigit(c);
}

// A-Z lowered; every other scalar as it is.
constexpr char32_t toLower(char32_t c)
{
    return isUpper(c) ? c - U'A' + U'a' : c;
}

} // namespace nemi::ascii
