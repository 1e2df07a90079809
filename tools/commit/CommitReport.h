#pragma once

#include <QString>
#include <QStringView>

namespace nemi::commit {

// What the commit vocabulary makes of a text, for trying rows while writing
// them: the text as folded, the classes it names, and each term found with
// its language and class.
QString commitReport(QStringView text);

} // namespace nemi::commit
