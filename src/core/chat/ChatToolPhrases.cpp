#include "core/chat/ChatToolPhrases.h"

#include "core/agent/ComputerPhrases.h"
#include "core/agent/ToolPhrase.h"
#include "core/text/TextEdges.h"
#include "core/text/Wording.h"

#include <QHash>
#include <QUrl>

#include <array>

namespace nemi {

namespace {

bool isKeyCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// Where the next item (" name=") starts at or after from; the end when none.
qsizetype nextItem(QStringView summary, qsizetype from)
{
    for (qsizetype space = from; space < summary.size(); ++space) {
        if (summary.at(space) != u' ') {
            continue;
        }
        qsizetype end = space + 1;
        while (end < summary.size() && isKeyCharacter(summary.at(end))) {
            ++end;
        }
        if (end > space + 1 && end < summary.size() && summary.at(end) == u'=') {
            return space;
        }
    }
    return summary.size();
}

// A whole decimal number in the 64-bit range, with an optional sign.
bool isWholeNumber(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    if (digits.isEmpty()) {
        return false;
    }
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    bool ok = false;
    (void)text.toLongLong(&ok);
    return ok;
}

// The name a step's file goes by: the last component of its path, or the
// whole value when that is only slashes.
QString fileName(QStringView path)
{
    QStringView trimmed = path;
    while (trimmed.endsWith(u'/')) {
        trimmed.chop(1);
    }
    const QStringView name = trimmed.sliced(trimmed.lastIndexOf(u'/') + 1);
    return name.isEmpty() ? path.toString() : name.toString();
}

ChatToolPhrase fromToolPhrase(const ToolPhrase::Phrase& phrase)
{
    return {phrase.symbol, phrase.running, phrase.done};
}

const QHash<QString, ChatToolPhrase>& extras()
{
    static const QHash<QString, ChatToolPhrase> table{
        {QStringLiteral("youtube_play"),
            {QStringLiteral("play.rectangle.fill"), QStringLiteral("Finding a video…"), QStringLiteral("Found a video")}},
        {QStringLiteral("find_file"),
            {QStringLiteral("magnifyingglass"), QStringLiteral("Looking through your files…"),
                QStringLiteral("Looked through your files")}},
        {QStringLiteral("wait"),
            {QStringLiteral("hourglass"), QStringLiteral("Waiting a moment…"), QStringLiteral("Waited a moment")}},
    };
    return table;
}

enum class Detail { appName, closedAppName, host, query, file, fileCount };

// A step worded with its detail: running = running verb + " " + detail +
// suffix + "…", done = done verb + " " + detail + suffix.
struct DetailedRow {
    QStringView tool;
    Detail detail;
    QStringView runningVerb;
    QStringView doneVerb;
    QStringView suffix;
    QStringView symbol;
};

constexpr std::array detailedRows{
    DetailedRow{u"open_app", Detail::appName, u"Opening", u"Opened", u"", u"macwindow"},
    DetailedRow{u"close_app", Detail::closedAppName, u"Closing", u"Closed", u"", u"xmark.circle.fill"},
    DetailedRow{u"open_url", Detail::host, u"Opening", u"Opened", u"", u"safari.fill"},
    DetailedRow{u"youtube_search", Detail::query, u"Finding", u"Found", u"", u"play.rectangle.fill"},
    DetailedRow{u"youtube_play", Detail::query, u"Finding", u"Found", u"", u"play.rectangle.fill"},
    DetailedRow{u"open_file", Detail::file, u"Opening", u"Opened", u"", u"doc.fill"},
    DetailedRow{u"reveal_file", Detail::file, u"Showing", u"Showed", u" in Finder", u"doc.viewfinder.fill"},
    DetailedRow{u"list_dir", Detail::file, u"Looking through", u"Looked through", u"", u"folder.fill"},
    DetailedRow{u"read_file", Detail::file, u"Reading", u"Read", u"", u"doc.text.fill"},
    DetailedRow{u"move_file", Detail::file, u"Moving", u"Moved", u"", u"folder.fill"},
    DetailedRow{u"copy_file", Detail::file, u"Copying", u"Copied", u"", u"doc.on.doc.fill"},
    DetailedRow{u"rename_file", Detail::file, u"Renaming", u"Renamed", u"", u"pencil"},
    DetailedRow{u"trash_file", Detail::file, u"Moving", u"Moved", u" to the Trash", u"trash.fill"},
    DetailedRow{u"move_files", Detail::fileCount, u"Moving", u"Moved", u"", u"folder.fill"},
};

std::optional<QString> detailOf(Detail detail, QStringView summary)
{
    using P = ChatToolPhrases;
    switch (detail) {
    case Detail::appName:
        if (const auto name = P::value(u"name", summary)) {
            QString bare = *name;
            bare.remove(QStringLiteral(".app"));
            if (!bare.isEmpty()) {
                return bare;
            }
        }
        return std::nullopt;
    case Detail::closedAppName:
        if (const auto name = P::value(u"name", summary)) {
            const QString bare = name->endsWith(u".app") ? name->chopped(4) : *name;
            return bare.isEmpty() ? std::nullopt : std::optional(bare);
        }
        return P::value(u"bundle_id", summary);
    case Detail::host:
        if (const auto url = P::value(u"url", summary)) {
            const QString host = QUrl(*url, QUrl::StrictMode).host();
            if (!host.isEmpty()) {
                return host;
            }
        }
        return std::nullopt;
    case Detail::query:
        if (const auto query = P::value(u"query", summary)) {
            return QString(u'\u201C') + *query + u'\u201D';
        }
        return std::nullopt;
    case Detail::file:
        if (const auto path = P::value(u"path", summary)) {
            return fileName(*path);
        }
        if (const auto from = P::value(u"from", summary)) {
            return fileName(*from);
        }
        return std::nullopt;
    case Detail::fileCount:
        return P::files(summary);
    }
    return std::nullopt;
}

// The step's words without details: the extra rows first, then a computer
// step's action, then the tool's own phrase.
ChatToolPhrase basePhrase(QStringView tool, QStringView summary)
{
    if (const auto found = extras().constFind(tool.toString()); found != extras().constEnd()) {
        return *found;
    }
    if (tool == ComputerTool::computer()) {
        if (const auto words = ComputerPhrases::words(ChatToolPhrases::value(u"action", summary))) {
            return {words->symbol, words->running, words->done};
        }
    }
    return fromToolPhrase(ToolPhrase::phrase(tool));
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

std::optional<QString> ChatToolPhrases::value(QStringView key, QStringView summary)
{
    const QString item = key.toString() + u'=';
    const qsizetype at = summary.indexOf(item);
    if (at < 0 || (at > 0 && summary.at(at - 1) != u' ')) {
        return std::nullopt;
    }
    const qsizetype start = at + item.size();
    const QString found = trimmedSpaces(summary.sliced(start, nextItem(summary, start) - start));
    if (found.isEmpty()) {
        return std::nullopt;
    }
    return found;
}

std::optional<QString> ChatToolPhrases::files(QStringView summary)
{
    const auto moves = value(u"moves", summary);
    if (!moves) {
        return std::nullopt;
    }
    const qsizetype colon = moves->indexOf(u':');
    if (colon < 0) {
        return std::nullopt;
    }
    const QString count = moves->first(colon);
    if (!count.endsWith(u" files") && !count.endsWith(u" file")) {
        return std::nullopt;
    }
    const QStringList pieces = count.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || !isWholeNumber(pieces.first())) {
        return std::nullopt;
    }
    return count;
}

std::optional<ChatToolPhrase> ChatToolPhrases::phrase(QStringView tool, QStringView summary)
{
    if (tool == u"pet_react") {
        return std::nullopt;
    }
    for (const DetailedRow& row : detailedRows) {
        if (row.tool != tool) {
            continue;
        }
        const auto detail = detailOf(row.detail, summary);
        if (!detail) {
            break;
        }
        const QString suffix = Wording::forLinux(row.suffix);
        return ChatToolPhrase{row.symbol.toString(), row.runningVerb.toString() + u' ' + *detail + suffix + u'…',
            row.doneVerb.toString() + u' ' + *detail + suffix};
    }
    return basePhrase(tool, summary);
}

} // namespace nemi
