#include "core/tools/ToolCatalog.h"

#include <algorithm>

namespace nemi {

namespace {

constexpr std::optional<RiskTier> t0 = RiskTier::t0;
constexpr std::optional<RiskTier> t1 = RiskTier::t1;
constexpr std::optional<RiskTier> t2 = RiskTier::t2;
constexpr std::optional<RiskTier> t3 = RiskTier::t3;
// Tools the service runs: logged and worded here, never run by the device.
constexpr std::optional<RiskTier> service = std::nullopt;

using enum PathUse;
using Detail = StepDetail;

constexpr ToolRow table[] = {
    // The device's tools.
    {u"open_url", t0, none, u"Opening a page…", u"Opened a page", u"safari.fill", u"open a web page",
        {Detail::host, u"Opening", u"Opened"}},
    {u"youtube_search", t0, none, u"Finding a video…", u"Found a video", u"play.rectangle.fill",
        u"play a video on YouTube", {Detail::query, u"Finding", u"Found"}},
    {u"browser", t1, none, u"Using the browser…", u"Used the browser", u"safari.fill", u"use the browser for you"},
    {u"compose_email_draft", t1, none, u"Drafting an email…", u"Drafted an email", u"envelope.fill",
        u"start an email draft"},
    {u"open_app", t0, none, u"Opening an app…", u"Opened an app", u"app.fill", u"open an app",
        {Detail::appName, u"Opening", u"Opened", u"", u"macwindow"}},
    {u"close_app", t2, none, u"Closing an app…", u"Closed an app", u"xmark.circle.fill", u"quit an app",
        {Detail::closedAppName, u"Closing", u"Closed"}},
    {u"open_file", t0, reads, u"Opening a file…", u"Opened a file", u"doc.fill", u"open a file",
        {Detail::file, u"Opening", u"Opened"}},
    {u"reveal_file", t0, none, u"Showing a file…", u"Showed a file", u"doc.viewfinder.fill", u"show a file in Finder",
        {Detail::file, u"Showing", u"Showed", u" in Finder"}},
    {u"list_dir", t0, reads, u"Looking through a folder…", u"Looked through a folder", u"folder.fill", u"",
        {Detail::file, u"Looking through", u"Looked through"}},
    {u"search_files", t0, reads, u"Looking through your files…", u"Looked through your files", u"magnifyingglass"},
    {u"read_file", t0, reads, u"Reading a file…", u"Read a file", u"doc.text.fill", u"read a file",
        {Detail::file, u"Reading", u"Read"}},
    {u"move_file", t1, changes, u"Moving a file…", u"Moved a file", u"arrow.right.doc.on.clipboard", u"move a file",
        {Detail::file, u"Moving", u"Moved"}},
    {u"move_files", t1, changes, u"Moving files…", u"Moved files", u"folder.fill", u"move files",
        {Detail::fileCount, u"Moving", u"Moved"}},
    {u"copy_file", t1, changes, u"Copying a file…", u"Copied a file", u"doc.on.doc.fill", u"copy a file",
        {Detail::file, u"Copying", u"Copied"}},
    {u"rename_file", t1, changes, u"Renaming a file…", u"Renamed a file", u"pencil", u"rename a file",
        {Detail::file, u"Renaming", u"Renamed"}},
    {u"make_folder", t0, changes, u"Making a folder…", u"Made a folder", u"folder.badge.plus", u"make a folder"},
    {u"trash_file", t0, changes, u"Moving a file to the Trash…", u"Moved a file to the Trash", u"trash.fill",
        u"move a file to the Trash", {Detail::file, u"Moving", u"Moved", u" to the Trash"}},
    {u"empty_trash", t2, none, u"Emptying the Trash…", u"Emptied the Trash", u"trash.fill", u"empty the Trash"},
    {u"pet_react", t0, none, u"Reacting…", u"Reacted", u"pawprint.fill", u"", {Detail::noChip}},
    {u"computer", t1, none, u"Using your computer…", u"Used your computer", u"display", u"use your computer"},
    {u"paste_text", t1, none, u"Pasting text…", u"Pasted text", u"doc.on.clipboard.fill", u"paste text for you"},

    // Refused whoever asks; worded from their names.
    {u"send_email", t3},
    {u"delete_files", t3},
    {u"delete_file", t3},
    {u"purchase", t3},
    {u"shell", t3},
    {u"change_settings", t3},
    {u"enter_password", t3},

    // The service's tools.
    {u"youtube_play", service, none, u"Finding a video…", u"Found a video", u"play.rectangle.fill", u"play a video",
        {Detail::query, u"Finding", u"Found"}},
    {u"find_file", service, none, u"Looking through your files…", u"Looked through your files", u"magnifyingglass"},
    {u"wait", service, none, u"Waiting a moment…", u"Waited a moment", u"hourglass"},
    {u"schedule_reminder", service, none, u"Setting a reminder…", u"Set a reminder", u"bell.fill"},
    {u"list_reminders", service, none, u"Checking your reminders…", u"Checked your reminders", u"bell.fill"},
    {u"update_reminder", service, none, u"Updating a reminder…", u"Updated a reminder", u"bell.fill"},
    {u"cancel_reminder", service, none, u"Cancelling a reminder…", u"Cancelled a reminder", u"bell.slash.fill"},
    {u"web_search", service, none, u"Searching the web…", u"Searched the web", u"globe"},
    {u"web_fetch", service, none, u"Reading a web page…", u"Read a web page", u"globe"},
    {u"create_schedule", service, none, u"Scheduling a task…", u"Scheduled a task", u"calendar"},
    {u"list_schedules", service, none, u"Checking your schedules…", u"Checked your schedules", u"calendar"},
    {u"update_schedule", service, none, u"Updating a schedule…", u"Updated a schedule", u"calendar"},
    {u"delete_schedule", service, none, u"Removing a schedule…", u"Removed a schedule", u"calendar"},
    {u"notion_search", service, none, u"Searching Notion…", u"Searched Notion", u"magnifyingglass"},
    {u"notion_list_items", service, none, u"Reading your Notion list…", u"Read your Notion list", u"list.bullet"},
    {u"notion_add_item", service, none, u"Adding to Notion…", u"Added to Notion", u"plus.circle.fill"},
    {u"notion_update_item", service, none, u"Updating Notion…", u"Updated Notion", u"pencil"},
};

} // namespace

std::span<const ToolRow> ToolCatalog::rows()
{
    return table;
}

const ToolRow* ToolCatalog::find(QStringView tool)
{
    const auto found = std::ranges::find(table, tool, &ToolRow::name);
    return found == std::end(table) ? nullptr : found;
}

RiskTier ToolCatalog::tier(QStringView tool)
{
    const ToolRow* row = find(tool);
    return row && row->tier ? *row->tier : RiskTier::t2;
}

PathUse ToolCatalog::pathUse(QStringView tool)
{
    const ToolRow* row = find(tool);
    return row ? row->paths : PathUse::none;
}

bool ToolCatalog::asksEveryCall(QStringView tool)
{
    const ToolRow* row = find(tool);
    return row && row->tier == RiskTier::t2;
}

} // namespace nemi
