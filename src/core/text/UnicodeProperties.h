#pragma once

namespace nemi {

// Unicode properties that QChar does not answer; the tables come from the
// Unicode data files (UnicodePropertyTables.h).

// Default_Ignorable_Code_Point: characters that show nothing, such as the
// zero-width space, joiners, bidirectional controls and variation selectors.
bool isDefaultIgnorable(char32_t scalar);

// The scalar has a numeric type (decimal, digit or numeric): the digits of
// every script, letter and other numbers, and the CJK numerals such as 一,
// 十 and 万, which QChar files under letters.
bool hasNumericType(char32_t scalar);

} // namespace nemi
