#pragma once

#include <QStringView>

#include <string>

namespace nemi {

// The scalars of the text's compatibility decomposition (NFKD), as
// QString::normalized gives it, made in one pass that leaves ASCII and
// characters without a decomposition as they are: texts are mostly such
// characters, and the safety rules decompose every text they read. A run of
// combining marks is put in canonical order once, in n log n.
std::u32string decomposedScalars(QStringView text);

} // namespace nemi
