#pragma once

#include <QSet>
#include <QString>

#include <span>
#include <string_view>

namespace nemi {

// The entries of fixed table rows (a common row, a Linux row beside it) as
// one set of texts, for the lookups that callers make.
template <typename... Rows>
QSet<QString> textSet(const Rows&... rows)
{
    QSet<QString> set;
    for (const auto& row : {std::span<const std::u16string_view>(rows)...}) {
        for (const std::u16string_view entry : row) {
            set.insert(QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size())));
        }
    }
    return set;
}

} // namespace nemi
