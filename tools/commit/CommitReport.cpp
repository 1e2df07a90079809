#include "commit/CommitReport.h"

#include "core/policy/CommitVocabulary.h"

#include <QStringList>

namespace nemi::commit {

QString commitReport(QStringView text)
{
    const FoldedText folded(text);
    QStringList classes;
    for (const CommitClass commitClass : CommitVocabulary::classes(folded)) {
        classes.append(rawValue(commitClass));
    }
    QString report = QStringLiteral("text:    %1\nfolded:  %2\nclasses: %3\n")
                         .arg(text, folded.text(), classes.isEmpty() ? QStringLiteral("none") : classes.join(u", "));
    for (const CommitVocabulary::Match& match : CommitVocabulary::matches(folded)) {
        report += QStringLiteral("  %1 %2 %3\n")
                      .arg(rawValue(match.commitClass), -10)
                      .arg(match.language, -3)
                      .arg(match.term);
    }
    return report;
}

} // namespace nemi::commit
