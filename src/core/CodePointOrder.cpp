#include "core/CodePointOrder.h"

#include <algorithm>

namespace nemi {

namespace {

// Moves surrogates above the rest of the BMP so that comparing the shifted
// code units gives code-point order.
char16_t codePointRank(char16_t unit)
{
    if (unit >= 0xD800 && unit < 0xE000) {
        return static_cast<char16_t>(unit + 0x2000);
    }
    if (unit >= 0xE000) {
        return static_cast<char16_t>(unit - 0x800);
    }
    return unit;
}

} // namespace

bool codePointLess(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t left = a[i].unicode();
        const char16_t right = b[i].unicode();
        if (left != right) {
            return codePointRank(left) < codePointRank(right);
        }
    }
    return a.size() < b.size();
}

} // namespace nemi
