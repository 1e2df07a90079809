#include "core/text/UnicodeProperties.h"

#include "core/text/UnicodePropertyTables.h"

#include <QChar>

#include <algorithm>

namespace nemi {

bool isDefaultIgnorable(char32_t scalar)
{
    const auto& ranges = unicode_tables::defaultIgnorable;
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), scalar,
        [](char32_t value, const unicode_tables::ScalarRange& range) { return value < range.first; });
    return after != ranges.begin() && scalar <= std::prev(after)->last;
}

bool hasNumericType(char32_t scalar)
{
    return QChar::isNumber(scalar)
        || std::binary_search(unicode_tables::numericLetters.begin(), unicode_tables::numericLetters.end(), scalar);
}

} // namespace nemi
