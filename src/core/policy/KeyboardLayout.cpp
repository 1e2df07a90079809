#include "core/policy/KeyboardLayout.h"

#include <array>

namespace nemi {

namespace {

struct LayoutKey {
    std::uint16_t code;
    char16_t plain;
    // 0 where shift gives the plain character's capital or nothing.
    char16_t shifted;
};

constexpr std::array<LayoutKey, 48> usKeys = {{
    {0, u'a', 0},    {1, u's', 0},    {2, u'd', 0},    {3, u'f', 0},     {4, u'h', 0},     {5, u'g', 0},
    {6, u'z', 0},    {7, u'x', 0},    {8, u'c', 0},    {9, u'v', 0},     {11, u'b', 0},    {12, u'q', 0},
    {13, u'w', 0},   {14, u'e', 0},   {15, u'r', 0},   {16, u'y', 0},    {17, u't', 0},    {18, u'1', u'!'},
    {19, u'2', u'@'}, {20, u'3', u'#'}, {21, u'4', u'$'}, {22, u'6', u'^'}, {23, u'5', u'%'}, {24, u'=', u'+'},
    {25, u'9', u'('}, {26, u'7', u'&'}, {27, u'-', u'_'}, {28, u'8', u'*'}, {29, u'0', u')'}, {30, u']', u'}'},
    {31, u'o', 0},   {32, u'u', 0},   {33, u'[', u'{'}, {34, u'i', 0},    {35, u'p', 0},    {37, u'l', 0},
    {38, u'j', 0},   {39, u'\'', u'"'}, {40, u'k', 0},  {41, u';', u':'}, {42, u'\\', u'|'}, {43, u',', u'<'},
    {44, u'/', u'?'}, {45, u'n', 0},  {46, u'm', 0},    {47, u'.', u'>'}, {49, u' ', 0},    {50, u'`', u'~'},
}};

std::optional<std::uint16_t> plainCode(QChar c)
{
    for (const LayoutKey& key : usKeys) {
        if (key.plain == c.unicode()) {
            return key.code;
        }
    }
    return std::nullopt;
}

std::optional<std::uint16_t> shiftedCode(QChar c)
{
    for (const LayoutKey& key : usKeys) {
        if (key.shifted != 0 && key.shifted == c.unicode()) {
            return key.code;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<LayoutKeystroke> ANSILayout::keystroke(const QString& character) const
{
    if (character.size() != 1) {
        // Every character of the table is one UTF-16 unit; a capital of more
        // is not one of its letters either.
        return std::nullopt;
    }
    const QChar c = character.front();
    if (const auto code = plainCode(c)) {
        return LayoutKeystroke{*code, {}};
    }
    if (const auto code = shiftedCode(c)) {
        return LayoutKeystroke{*code, {KeyModifier::shift}};
    }
    // Only a letter whose capital shift really gives: the Kelvin sign and
    // the dotted capital I lower-case to plain letters too, but shift with
    // those letters types K and I.
    if (c.isUpper() && c.toLower().toUpper() == c) {
        if (const auto code = plainCode(c.toLower())) {
            return LayoutKeystroke{*code, {KeyModifier::shift}};
        }
    }
    return std::nullopt;
}

} // namespace nemi
