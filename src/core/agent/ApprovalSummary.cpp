#include "core/agent/ApprovalSummary.h"

#include "core/agent/ComputerPhrases.h"
#include "core/text/Wording.h"
#include "core/tools/ArgsSummary.h"
#include "core/tools/ToolCatalog.h"

#include <QHash>

#include <optional>

namespace nemi {

namespace {

// The card's phrase of each tool the catalogue words for cards, in Linux
// words.
const QHash<QString, QString>& phrases()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> built;
        for (const ToolRow& row : ToolCatalog::rows()) {
            if (!row.approval.isEmpty()) {
                built.insert(row.name.toString(), Wording::forLinux(row.approval));
            }
        }
        return built;
    }();
    return table;
}

// A line's first word and what follows the space after it. Words are split at
// spaces only, and spaces before the first word are skipped.
struct Head {
    QStringView word;
    QStringView rest;
};

Head headOf(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == u' ') {
        ++start;
    }
    const qsizetype space = line.indexOf(u' ', start);
    if (space < 0) {
        return {line.sliced(start), {}};
    }
    return {line.sliced(start, space - start), line.sliced(space + 1)};
}

std::optional<QString> phraseFor(QStringView line)
{
    const QStringView tool = headOf(line).word;
    if (tool == u"computer") {
        if (const auto words = ComputerPhrases::words(ArgsSummary::value(u"action", line))) {
            return words->approval;
        }
    }
    if (tool == u"close_app") {
        if (const auto name = ArgsSummary::value(u"name", line)) {
            return QStringLiteral("quit ") + *name;
        }
        if (const auto bundle = ArgsSummary::value(u"bundle_id", line)) {
            return QStringLiteral("quit ") + *bundle;
        }
    }
    if (tool == u"move_files") {
        if (const auto count = ArgsSummary::files(line)) {
            return QStringLiteral("move ") + *count;
        }
    }
    const auto found = phrases().constFind(tool.toString());
    if (found == phrases().constEnd()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace

QString ApprovalSummary::sentence(QStringView preview)
{
    QStringView line;
    for (const QStringView candidate : preview.split(u'\n', Qt::SkipEmptyParts)) {
        if (!candidate.startsWith(u"Your request:")) {
            line = candidate;
            break;
        }
    }
    const Head head = headOf(line);
    if (head.word == u"use_computer") {
        QString phrase;
        if (headOf(head.rest).word == u"computer") {
            phrase = QStringLiteral("do something for you");
        } else {
            phrase = phraseFor(head.rest).value_or(QStringLiteral("do this"));
        }
        return QStringLiteral("Nemi wants to use your computer to ") + phrase
            + QStringLiteral(". Say yes once and it won't ask again.");
    }
    const QString phrase = phraseFor(line).value_or(Wording::forLinux(u"do something on your Mac"));
    return QStringLiteral("Nemi wants to ") + phrase + u'.';
}

} // namespace nemi
