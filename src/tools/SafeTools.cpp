#include "tools/SafeTools.h"

#include "core/policy/HomePaths.h"
#include "core/policy/SensitivePath.h"
#include "core/text/Wording.h"
#include "platform/Trash.h"

#include <algorithm>
#include <span>

namespace nemi {

namespace {

std::optional<QString> text(const JSONObject& args, QStringView key)
{
    const JSONValue* value = find(args, key.toString());
    return value ? value->stringValue() : std::nullopt;
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString lastComponent(const QString& path)
{
    return path.section(u'/', -1);
}

} // namespace

SafeTools::SafeTools(Workspace& workspace, Trash& trash, FileIndex& index, PolicyEngine::AppIDMapping appID,
    OwnFolders own, std::optional<PolicyEngine> policy)
    : m_workspace(workspace)
    , m_trash(trash)
    , m_index(index)
    , m_appID(std::move(appID))
    , m_own(std::move(own))
    , m_policy(std::move(policy))
{
}

// Each tool this computer answers and how it reads its arguments. The video
// search and the browser tool are answered as unsupported until this
// computer has them.
struct SafeTools::Route {
    QStringView tool;
    ToolReply (*run)(
        SafeTools& tools, const JSONObject& args, const QSet<QString>& blocklist, const Approval* approval);
};

std::span<const SafeTools::Route> SafeTools::routes()
{
    using Args = const JSONObject&;
    using Blocklist = const QSet<QString>&;
    using Approved = const Approval*;
    static constexpr Route table[] = {
        {u"open_url",
            [](SafeTools& tools, Args args, Blocklist, Approved) { return tools.openURL(text(args, u"url")); }},
        {u"compose_email_draft",
            [](SafeTools& tools, Args args, Blocklist, Approved) { return tools.composeEmail(args); }},
        {u"open_app",
            [](SafeTools& tools, Args args, Blocklist blocklist, Approved) {
                return tools.openApp(text(args, u"name"), text(args, u"bundle_id"), blocklist);
            }},
        {u"open_file",
            [](SafeTools& tools, Args args, Blocklist, Approved) { return tools.openFile(text(args, u"path")); }},
        {u"reveal_file",
            [](SafeTools& tools, Args args, Blocklist, Approved) { return tools.revealFile(text(args, u"path")); }},
        {u"list_dir",
            [](SafeTools& tools, Args args, Blocklist, Approved) { return tools.listDir(text(args, u"path")); }},
        {u"search_files",
            [](SafeTools& tools, Args args, Blocklist, Approved) {
                return tools.searchFiles(
                    text(args, u"query").value_or(QString()), text(args, u"kind"), text(args, u"folder"));
            }},
        {u"read_file",
            [](SafeTools& tools, Args args, Blocklist, Approved) {
                return tools.readFile(text(args, u"path"), text(args, u"max_chars"));
            }},
        {u"move_file",
            [](SafeTools& tools, Args args, Blocklist, Approved approval) {
                return tools.transfer(text(args, u"from"), text(args, u"to"), false, approval);
            }},
        {u"copy_file",
            [](SafeTools& tools, Args args, Blocklist, Approved approval) {
                return tools.transfer(text(args, u"from"), text(args, u"to"), true, approval);
            }},
        {u"rename_file",
            [](SafeTools& tools, Args args, Blocklist, Approved approval) {
                return tools.renameFile(text(args, u"path"), text(args, u"new_name"), approval);
            }},
        {u"make_folder",
            [](SafeTools& tools, Args args, Blocklist, Approved approval) {
                return tools.makeFolder(text(args, u"path"), approval);
            }},
        {u"empty_trash", [](SafeTools& tools, Args, Blocklist, Approved) { return tools.emptyTrash(); }},
    };
    return table;
}

const QSet<QString>& SafeTools::handled()
{
    static const QSet<QString> tools = [] {
        QSet<QString> names;
        for (const Route& route : routes()) {
            names.insert(route.tool.toString());
        }
        return names;
    }();
    return tools;
}

ToolReply SafeTools::outsideHome()
{
    return ToolReply::refused(ToolOutcome::blocked, QStringLiteral("Files outside the home folder are off limits."));
}

ToolReply SafeTools::appOffLimits()
{
    return ToolReply::refused(ToolOutcome::blocked,
        Wording::forLinux(
            u"That app is off limits: password managers, Terminal and System Settings are never opened for you."));
}

ToolReply SafeTools::run(
    const QString& tool, const JSONObject& args, const QSet<QString>& blocklist, const Approval* approval)
{
    for (const Route& route : routes()) {
        if (route.tool == tool) {
            return route.run(*this, args, blocklist, approval);
        }
    }
    return ToolReply::refused(
        ToolOutcome::unsupported, Wording::forLinux(u"This Mac does not know the tool ") + tool + u'.');
}

QStringList SafeTools::roots() const
{
    return QStringList{m_workspace.home()} + m_workspace.volumeRoots();
}

bool SafeTools::isAllowed(const QString& resolved) const
{
    const QStringList folders = roots();
    return std::any_of(folders.begin(), folders.end(), [&](const QString& root) {
        return !root.isEmpty() && HomePaths::isAtOrBelow(resolved, root);
    });
}

std::optional<QString> SafeTools::safePath(const std::optional<QString>& given, bool followLinks) const
{
    if (!given) {
        return std::nullopt;
    }
    // A NUL would end the path early where the system reads it, so the
    // system would act on another path than the one checked.
    if (given->trimmed().isEmpty() || given->contains(QChar(u'\0'))) {
        return std::nullopt;
    }
    const QString path = HomePaths::absolute(*given, m_workspace.home());
    std::optional<QString> resolved;
    if (followLinks || path == u"/") {
        resolved = PosixFiles::resolved(path);
    } else if (const std::optional<QString> folder = PosixFiles::resolved(parentOf(path))) {
        resolved = (*folder == u"/" ? QString() : *folder) + u'/' + lastComponent(path);
    }
    return resolved && isAllowed(*resolved) ? resolved : std::nullopt;
}

QString SafeTools::home() const
{
    return m_workspace.home();
}

QString SafeTools::displayPath(const QString& path) const
{
    return HomePaths::shown(path, m_workspace.home());
}

std::optional<QString> SafeTools::secretRefusal(const QString& from, const QString& source, const QString& target) const
{
    const QString home = m_workspace.home();
    for (const QString& path : {from, source, PosixFiles::resolved(source).value_or(source)}) {
        if (std::optional<QString> refusal = SensitivePath::transferRefusal(path, target, home)) {
            return refusal;
        }
    }
    // A folder that holds a secret would carry it along.
    std::optional<QString> refusal;
    if (PosixFiles::typeOf(source) == PosixFiles::ItemType::folder) {
        PosixFiles::anyBelow(source, [&](const QString& inside) {
            refusal = SensitivePath::transferRefusal(inside, target, home);
            return refusal.has_value();
        });
    }
    return refusal;
}

std::optional<ToolReply> SafeTools::ownRefusal(const QString& path, OwnFolders::Reach reach) const
{
    if (std::optional<QString> refusal = m_own.refusal(path, m_workspace.home(), reach)) {
        return ToolReply::refused(ToolOutcome::blocked, std::move(*refusal));
    }
    return std::nullopt;
}

std::optional<ToolReply> SafeTools::runRefusal(const Approval* approval, const QStringList& realPaths) const
{
    if (!approval || !m_policy) {
        return std::nullopt;
    }
    const PolicyEngine::Call asRun{
        .tool = approval->tool,
        .args = approval->args,
        .resolvedPaths = realPaths,
        .approvedToolsThisTask = {approval->tool},
    };
    if (std::optional<QString> refusal = m_policy->runRefusal(asRun, approval->decision)) {
        return ToolReply::refused(ToolOutcome::blocked, std::move(*refusal));
    }
    return std::nullopt;
}

SafeTools::TransferPlan SafeTools::planTransfer(
    const std::optional<QString>& from, const std::optional<QString>& to, bool copy, const Approval* approval) const
{
    const std::optional<QString> source = safePath(from, false);
    const std::optional<QString> destination = safePath(to, true);
    if (!source || !safePath(from, true) || !destination || !safePath(to, false)) {
        return outsideHome();
    }
    if (PosixFiles::targetTypeOf(*source) == PosixFiles::ItemType::none) {
        return ToolReply::failed(QStringLiteral("Not found."));
    }
    const PosixFiles::ItemType destinationType = PosixFiles::targetTypeOf(*destination);
    QString target;
    if (to->trimmed().endsWith(u'/')) {
        if (destinationType != PosixFiles::ItemType::none && destinationType != PosixFiles::ItemType::folder) {
            return ToolReply::failed(QStringLiteral("That is a file, not a folder."));
        }
        target = *destination + u'/' + lastComponent(*source);
    } else if (destinationType == PosixFiles::ItemType::folder) {
        target = *destination + u'/' + lastComponent(*source);
    } else {
        target = *safePath(to, false);
    }
    // Asked again of the paths the transfer takes, which the policy could
    // only guess before: where a link led and which name it lands under.
    const OwnFolders::Reach taken = copy ? OwnFolders::Reach::item : OwnFolders::Reach::itemAndBelow;
    if (std::optional<ToolReply> refusal = ownRefusal(*source, taken)) {
        return *refusal;
    }
    if (std::optional<ToolReply> refusal = ownRefusal(target, OwnFolders::Reach::item)) {
        return *refusal;
    }
    if (std::optional<QString> refusal = secretRefusal(*from, *source, target)) {
        return ToolReply::refused(ToolOutcome::blocked, std::move(*refusal));
    }
    // The places as they are now, where the policy judged them as they
    // were: a folder swapped for a link since leads elsewhere.
    if (std::optional<ToolReply> refusal = runRefusal(approval, {*source, target})) {
        return *refusal;
    }
    if (target == *source || target == m_workspace.home()) {
        return ToolReply::failed(QStringLiteral("That is the same place."));
    }
    if (PosixFiles::typeOf(target) != PosixFiles::ItemType::none) {
        return ToolReply::failed(QStringLiteral("Something with that name already exists."));
    }
    return Transfer{*source, target};
}

std::optional<QString> SafeTools::make(const Transfer& transfer, bool copy) const
{
    if (HomePaths::isAtOrBelow(transfer.destination, transfer.source)
        && PosixFiles::typeOf(transfer.source) == PosixFiles::ItemType::folder) {
        return QStringLiteral("A folder cannot go inside itself.");
    }
    if (std::optional<QString> error = PosixFiles::makeFolders(parentOf(transfer.destination))) {
        return error;
    }
    return copy ? PosixFiles::copy(transfer.source, transfer.destination)
                : PosixFiles::move(transfer.source, transfer.destination);
}

Result<QString> SafeTools::trashItem(const QString& path, const Approval* approval)
{
    const std::optional<QString> item = safePath(path, false);
    if (!item) {
        return failure(outsideHome().output);
    }
    if (roots().contains(*item)) {
        return failure(QStringLiteral("That folder holds all your files, so it is not moved to the Trash."));
    }
    if (std::optional<ToolReply> refusal = ownRefusal(*item, OwnFolders::Reach::itemAndBelow)) {
        return failure(refusal->output);
    }
    if (std::optional<ToolReply> refusal = runRefusal(approval, {*item})) {
        return failure(refusal->output);
    }
    return m_trash.trashItem(*item);
}

} // namespace nemi
