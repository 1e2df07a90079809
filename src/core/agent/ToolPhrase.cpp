#include "core/agent/ToolPhrase.h"

#include "core/text/TextEdges.h"
#include "core/tools/ToolCatalog.h"

namespace nemi {

ToolPhrase::Phrase ToolPhrase::phrase(QStringView tool)
{
    if (const ToolRow* row = ToolCatalog::find(tool); row && !row->running.isEmpty()) {
        return {row->running.toString(), row->done.toString(), row->symbol.toString()};
    }
    QString label = tool.toString();
    label.replace(u'_', u' ');
    label = withFirstUpper(trimmedSpaces(label));
    const QString symbol = QStringLiteral("wrench.and.screwdriver.fill");
    if (label.isEmpty()) {
        return {QStringLiteral("Working…"), QStringLiteral("Done"), symbol};
    }
    return {label + u'…', label, symbol};
}

} // namespace nemi
