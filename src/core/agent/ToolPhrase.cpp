#include "core/agent/ToolPhrase.h"

#include "core/protocol/ComputerAction.h"
#include "core/text/TextEdges.h"

#include <QHash>

namespace nemi {

namespace {

struct Row {
    QStringView tool;
    QStringView running;
    QStringView done;
    QStringView symbol;
};

constexpr Row rows[] = {
    {u"open_url", u"Opening a page…", u"Opened a page", u"safari.fill"},
    {u"youtube_search", u"Finding a video…", u"Found a video", u"play.rectangle.fill"},
    {u"browser", u"Using the browser…", u"Used the browser", u"safari.fill"},
    {u"compose_email_draft", u"Drafting an email…", u"Drafted an email", u"envelope.fill"},
    {u"open_app", u"Opening an app…", u"Opened an app", u"app.fill"},
    {u"close_app", u"Closing an app…", u"Closed an app", u"xmark.circle.fill"},
    {u"open_file", u"Opening a file…", u"Opened a file", u"doc.fill"},
    {u"reveal_file", u"Showing a file…", u"Showed a file", u"doc.viewfinder.fill"},
    {u"list_dir", u"Looking through a folder…", u"Looked through a folder", u"folder.fill"},
    {u"search_files", u"Looking through your files…", u"Looked through your files", u"magnifyingglass"},
    {u"read_file", u"Reading a file…", u"Read a file", u"doc.text.fill"},
    {u"move_file", u"Moving a file…", u"Moved a file", u"arrow.right.doc.on.clipboard"},
    {u"move_files", u"Moving files…", u"Moved files", u"folder.fill"},
    {u"copy_file", u"Copying a file…", u"Copied a file", u"doc.on.doc.fill"},
    {u"rename_file", u"Renaming a file…", u"Renamed a file", u"pencil"},
    {u"make_folder", u"Making a folder…", u"Made a folder", u"folder.badge.plus"},
    {u"trash_file", u"Moving a file to the Trash…", u"Moved a file to the Trash", u"trash.fill"},
    {u"empty_trash", u"Emptying the Trash…", u"Emptied the Trash", u"trash.fill"},
    {u"pet_react", u"Reacting…", u"Reacted", u"pawprint.fill"},
    {u"schedule_reminder", u"Setting a reminder…", u"Set a reminder", u"bell.fill"},
    {u"list_reminders", u"Checking your reminders…", u"Checked your reminders", u"bell.fill"},
    {u"update_reminder", u"Updating a reminder…", u"Updated a reminder", u"bell.fill"},
    {u"cancel_reminder", u"Cancelling a reminder…", u"Cancelled a reminder", u"bell.slash.fill"},
    {u"web_search", u"Searching the web…", u"Searched the web", u"globe"},
    {u"web_fetch", u"Reading a web page…", u"Read a web page", u"globe"},
    {u"create_schedule", u"Scheduling a task…", u"Scheduled a task", u"calendar"},
    {u"list_schedules", u"Checking your schedules…", u"Checked your schedules", u"calendar"},
    {u"update_schedule", u"Updating a schedule…", u"Updated a schedule", u"calendar"},
    {u"delete_schedule", u"Removing a schedule…", u"Removed a schedule", u"calendar"},
    {u"notion_search", u"Searching Notion…", u"Searched Notion", u"magnifyingglass"},
    {u"notion_list_items", u"Reading your Notion list…", u"Read your Notion list", u"list.bullet"},
    {u"notion_add_item", u"Adding to Notion…", u"Added to Notion", u"plus.circle.fill"},
    {u"notion_update_item", u"Updating Notion…", u"Updated Notion", u"pencil"},
};

ToolPhrase::Phrase phraseOf(const Row& row)
{
    return {row.running.toString(), row.done.toString(), row.symbol.toString()};
}

QHash<QString, ToolPhrase::Phrase> makeTable()
{
    QHash<QString, ToolPhrase::Phrase> table;
    for (const Row& row : rows) {
        table.insert(row.tool.toString(), phraseOf(row));
    }
    // The computer tools' names are the protocol's own constants.
    table.insert(ComputerTool::computer(), phraseOf({{}, u"Using your computer…", u"Used your computer", u"display"}));
    table.insert(ComputerTool::pasteText(), phraseOf({{}, u"Pasting text…", u"Pasted text", u"doc.on.clipboard.fill"}));
    return table;
}

} // namespace

ToolPhrase::Phrase ToolPhrase::phrase(QStringView tool)
{
    static const QHash<QString, Phrase> table = makeTable();
    if (const auto found = table.constFind(tool.toString()); found != table.constEnd()) {
        return *found;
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
