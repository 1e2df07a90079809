#pragma once

#include "core/Result.h"
#include "core/policy/OwnFolders.h"
#include "core/policy/PolicyEngine.h"
#include "core/protocol/JSONValue.h"
#include "core/tools/ToolReply.h"
#include "platform/FileIndex.h"
#include "platform/Workspace.h"
#include "platform/linux/PosixFiles.h"

#include <QSet>
#include <QString>

#include <optional>
#include <span>
#include <variant>

namespace nemi {

class Trash;

// The plain device tools: those that need neither the cat nor a computer-use
// session. Every file tool is confined to the home folder and the user's
// volume folders by one path rule, and kept out of Nemi's own folders by
// another, whatever the tool policy decided before; every call ends in one
// reply and nothing throws. Runs on the executor queue.
class SafeTools {
public:
    // One move or copy: the item as named (its folders resolved, a link in
    // its last component being the item itself) and where it will be.
    struct Transfer {
        QString source;
        QString destination;

        bool operator==(const Transfer&) const = default;
    };
    // Ready, or the reply that refuses it.
    using TransferPlan = std::variant<Transfer, ToolReply>;

    // What the policy let a call do when it was decided: asked again of the
    // real paths the call takes at the moment it acts.
    struct Approval {
        QString tool;
        JSONObject args;
        PolicyDecision decision;
    };

    static constexpr int listingLines = 200;
    static constexpr int listingScalars = 8000;
    static constexpr qsizetype readBytes = 200000;
    static constexpr int defaultMaxChars = 20000;
    static constexpr int searchResults = 30;
    static constexpr std::chrono::milliseconds searchTime{3000};

    // `appID` names app ids to the blocklist as the policy does; `own` are
    // the folders of Nemi's own files, which no tool changes; `policy` the
    // tool policy that judged the calls, which judges the real paths of an
    // approved call again as it acts (none: only the own folders are).
    SafeTools(Workspace& workspace, Trash& trash, FileIndex& index, PolicyEngine::AppIDMapping appID = {},
        OwnFolders own = {}, std::optional<PolicyEngine> policy = std::nullopt);

    // With the approval the call ran on, if the policy judged it.
    ToolReply run(const QString& tool, const JSONObject& args, const QSet<QString>& blocklist,
        const Approval* approval = nullptr);

    // The tools this computer answers.
    static const QSet<QString>& handled();

    static ToolReply outsideHome();
    static ToolReply appOffLimits();

    // A path given by the model as a full path, or nothing when it is not
    // allowed: "~" and relative paths are in the home folder, "." and ".."
    // are taken away as written, and the links on the way are resolved (all
    // of them, or all but one in the last component, which is then the item
    // itself); the result must lie in the home folder or a volume folder.
    std::optional<QString> safePath(const std::optional<QString>& text, bool followLinks) const;

    // A move takes its source away, a copy leaves it: a folder that holds
    // one of Nemi's own is copied, never moved.
    TransferPlan planTransfer(const std::optional<QString>& from, const std::optional<QString>& to, bool copy,
        const Approval* approval = nullptr) const;
    // Carries a transfer out: the folders above the destination are made,
    // then the item is copied or moved. An error sentence; none when done.
    std::optional<QString> make(const Transfer& transfer, bool copy) const;

    // The home folder, links resolved.
    QString home() const;
    const OwnFolders& ownFolders() const { return m_own; }
    // The path with the home folder written "~".
    QString displayPath(const QString& path) const;
    // A listing's line: name, kind, size and modification time, by tabs.
    static QString listingLine(const QString& name, const std::optional<PosixFiles::ItemInfo>& values);

    // The application asked for: by id alone when one is given, else by name
    // as an id, as the Mac's id of a system app, then by its entry's file
    // name and by the name people see, folder by folder.
    std::optional<InstalledApp> resolveApp(const std::optional<QString>& name, const std::optional<QString>& bundleID) const;
    // A name of an app, not a path or a trick.
    static bool isPlainAppName(QStringView text);

    // Moves one item, as named, to the Trash of its volume; where it went,
    // or why it stayed.
    Result<QString> trashItem(const QString& path, const Approval* approval = nullptr);

    // Why an approved call must not act on the real paths it takes now:
    // judged on them, the policy's verdict is stricter than the one
    // approved (a folder swapped for a link since). Nothing without an
    // approval or a policy.
    std::optional<ToolReply> runRefusal(const Approval* approval, const QStringList& realPaths) const;

    // The open_url tool: a web or mail link, with the desktop's handler.
    ToolReply openURL(const std::optional<QString>& link);

    ToolReply searchFiles(const QString& query, const std::optional<QString>& kind, const std::optional<QString>& folder);
    // One search below the scope: the display paths found, or nothing when
    // the search could not run.
    std::optional<QStringList> spotlight(const FileQuery& query, const QString& scope);

private:
    struct Route;
    static std::span<const Route> routes();

    Workspace& m_workspace;
    Trash& m_trash;
    FileIndex& m_index;
    PolicyEngine::AppIDMapping m_appID;
    OwnFolders m_own;
    std::optional<PolicyEngine> m_policy;

    // The folders every path must lie in, links resolved.
    QStringList roots() const;
    bool isAllowed(const QString& resolved) const;
    std::optional<QString> secretRefusal(const QString& from, const QString& source, const QString& target) const;
    // Why a change at a full path is refused: it reaches Nemi's own files.
    std::optional<ToolReply> ownRefusal(const QString& path, OwnFolders::Reach reach) const;

    ToolReply listDir(const std::optional<QString>& path) const;
    ToolReply readFile(const std::optional<QString>& path, const std::optional<QString>& maxChars) const;
    ToolReply makeFolder(const std::optional<QString>& path, const Approval* approval) const;
    ToolReply transfer(const std::optional<QString>& from, const std::optional<QString>& to, bool copy,
        const Approval* approval) const;
    ToolReply renameFile(
        const std::optional<QString>& path, const std::optional<QString>& newName, const Approval* approval) const;
    ToolReply revealFile(const std::optional<QString>& path);
    ToolReply openFile(const std::optional<QString>& path);

    ToolReply openApp(const std::optional<QString>& name, const std::optional<QString>& bundleID, const QSet<QString>& blocklist);
    ToolReply composeEmail(const JSONObject& args);
    ToolReply emptyTrash();
};

} // namespace nemi
