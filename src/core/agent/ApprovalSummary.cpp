#include "core/agent/ApprovalSummary.h"

#include "core/agent/ComputerPhrases.h"
#include "core/chat/ChatToolPhrases.h"
#include "core/text/Wording.h"

#include <QHash>

#include <optional>

namespace nemi {

namespace {

struct Row {
    QStringView tool;
    QStringView phrase;
};

constexpr Row rows[] = {
    {u"paste_text", u"paste text for you"},
    {u"trash_file", u"move a file to the Trash"},
    {u"empty_trash", u"empty the Trash"},
    {u"close_app", u"quit an app"},
    {u"move_file", u"move a file"},
    {u"move_files", u"move files"},
    {u"copy_file", u"copy a file"},
    {u"rename_file", u"rename a file"},
    {u"make_folder", u"make a folder"},
    {u"read_file", u"read a file"},
    {u"open_file", u"open a file"},
    {u"reveal_file", u"show a file in Finder"},
    {u"open_app", u"open an app"},
    {u"open_url", u"open a web page"},
    {u"browser", u"use the browser for you"},
    {u"compose_email_draft", u"start an email draft"},
    {u"youtube_play", u"play a video"},
    {u"youtube_search", u"play a video on YouTube"},
};

const QHash<QString, QString>& phrases()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> built;
        for (const Row& row : rows) {
            built.insert(row.tool.toString(), Wording::forLinux(row.phrase));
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
        const auto words = ComputerPhrases::words(ChatToolPhrases::value(u"action", line));
        return words ? words->approval : QStringLiteral("use your computer");
    }
    if (tool == u"close_app") {
        if (const auto name = ChatToolPhrases::value(u"name", line)) {
            return QStringLiteral("quit ") + *name;
        }
        if (const auto bundle = ChatToolPhrases::value(u"bundle_id", line)) {
            return QStringLiteral("quit ") + *bundle;
        }
    }
    if (tool == u"move_files") {
        if (const auto count = ChatToolPhrases::files(line)) {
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
