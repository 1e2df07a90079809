#pragma once

#include <QString>
#include <QStringView>

namespace nemi {

// Orders texts by Unicode code point. QString's own operator< compares UTF-16
// code units, which puts characters above U+FFFF (stored as surrogates) before
// U+E000...U+FFFF; names from disk and manifests must sort the same way on
// every platform, so file names and keys use this order.
bool codePointLess(QStringView a, QStringView b);

struct CodePointLess {
    bool operator()(const QString& a, const QString& b) const { return codePointLess(a, b); }
};

} // namespace nemi
