#include "core/chat/ChatToolPhrases.h"

#include "core/agent/ComputerPhrases.h"
#include "core/agent/ToolPhrase.h"
#include "core/text/TextEdges.h"
#include "core/text/Wording.h"
#include "core/tools/ArgsSummary.h"
#include "core/tools/ToolCatalog.h"

#include <QUrl>

namespace nemi {

namespace {

// The name a step's file goes by: the last component of its path, or the
// whole value when that is only slashes.
QString phraseFileName(QStringView path)
{
    QStringView trimmed = path;
    while (trimmed.endsWith(u'/')) {
        trimmed.chop(1);
    }
    const QStringView name = trimmed.sliced(trimmed.lastIndexOf(u'/') + 1);
    return name.isEmpty() ? path.toString() : name.toString();
}

std::optional<QString> detailOf(StepDetail detail, QStringView summary)
{
    using S = ArgsSummary;
    switch (detail) {
    case StepDetail::none:
    case StepDetail::noChip:
        return std::nullopt;
    case StepDetail::appName:
        if (const auto name = S::value(u"name", summary)) {
            QString bare = *name;
            bare.remove(QStringLiteral(".app"));
            if (!bare.isEmpty()) {
                return bare;
            }
        }
        return std::nullopt;
    case StepDetail::closedAppName:
        if (const auto name = S::value(u"name", summary)) {
            const QString bare = name->endsWith(u".app") ? name->chopped(4) : *name;
            return bare.isEmpty() ? std::nullopt : std::optional(bare);
        }
        return S::value(u"bundle_id", summary);
    case StepDetail::host:
        if (const auto url = S::value(u"url", summary)) {
            const QString host = QUrl(*url, QUrl::StrictMode).host();
            if (!host.isEmpty()) {
                return host;
            }
        }
        return std::nullopt;
    case StepDetail::query:
        if (const auto query = S::value(u"query", summary)) {
            return QString(u'\u201C') + *query + u'\u201D';
        }
        return std::nullopt;
    case StepDetail::file:
        if (const auto path = S::value(u"path", summary)) {
            return phraseFileName(*path);
        }
        if (const auto from = S::value(u"from", summary)) {
            return phraseFileName(*from);
        }
        return std::nullopt;
    case StepDetail::fileCount:
        return S::files(summary);
    }
    return std::nullopt;
}

// The step's words without details: a computer step's action, else the
// tool's own phrase.
ChatToolPhrase basePhrase(QStringView tool, QStringView summary)
{
    if (tool == ComputerTool::computer()) {
        if (const auto words = ComputerPhrases::words(ArgsSummary::value(u"action", summary))) {
            return {words->symbol, words->running, words->done};
        }
    }
    const ToolPhrase::Phrase phrase = ToolPhrase::phrase(tool);
    return {phrase.symbol, phrase.running, phrase.done};
}

} // namespace

QString ChatToolPhrase::words(ActionDecision::Outcome outcome) const
{
    QString folded = running.endsWith(u'…') ? running.chopped(1) : running;
    folded = withFirstLower(folded);
    switch (outcome) {
    case ActionDecision::Outcome::allowed:
        return done;
    case ActionDecision::Outcome::denied:
    case ActionDecision::Outcome::blocked:
    case ActionDecision::Outcome::didNotRun:
        return QStringLiteral("Skipped: ") + folded;
    case ActionDecision::Outcome::didNotFinish:
        return QStringLiteral("Didn't finish: ") + folded;
    }
    return done;
}

std::optional<ChatToolPhrase> ChatToolPhrases::phrase(QStringView tool, QStringView summary)
{
    const ToolRow* row = ToolCatalog::find(tool);
    if (row && row->detail.kind == StepDetail::noChip) {
        return std::nullopt;
    }
    if (row) {
        if (const auto detail = detailOf(row->detail.kind, summary)) {
            const ToolRow::Detailed& words = row->detail;
            const QString suffix = Wording::forLinux(words.suffix);
            return ChatToolPhrase{(words.symbol.isEmpty() ? row->symbol : words.symbol).toString(),
                words.running.toString() + u' ' + *detail + suffix + u'…',
                words.done.toString() + u' ' + *detail + suffix};
        }
    }
    return basePhrase(tool, summary);
}

} // namespace nemi
