#pragma once

#include "core/policy/HiddenLinks.h"
#include "core/policy/HiddenPlaces.h"
#include "core/policy/OwnFolders.h"
#include "core/policy/PlaceForms.h"
#include "core/policy/XdgFolders.h"
#include "core/protocol/JSONValue.h"
#include "core/tools/PolicyDecision.h"
#include "core/tools/RiskTier.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace nemi {

// What opening a file does.
enum class FileRisk {
    ordinary,
    runsProgram,
    runsScript,
};

// Judges every device tool call before anything runs: a risk tier, whether
// it may run, and whether the user must approve it (every time or once per
// task). The host passes every fact in; the engine reads no settings, clock
// or disk itself, never changes after it is made, and may be asked from any
// thread. The one fact it asks for is where the links of the places its
// tables name lead, through the source it was given, once for each call that
// reads or changes files: any program may make or change a link between two
// calls.
// It also answers the smaller questions device tools ask on their own (is an
// app off limits, may it be quit, what would opening a file do).
class PolicyEngine {
public:
    // How an app id from outside (the front app, a call's "bundle_id") is
    // named to the rules. On Linux start-up passes the alias table of desktop
    // ids, so the blocklist and the app rules, written with the Mac's ids,
    // see "org.gnome.Nautilus" as the file manager; without one an id is
    // compared as it is.
    using AppIDMapping = std::function<QString(QStringView)>;

    // The facts of one call.
    struct Call {
        QString tool;
        JSONObject args;
        // The call's path arguments as the device resolved them to full
        // paths; those that did not resolve are left out.
        QStringList resolvedPaths;
        // The tier of the service's risk name for the call.
        std::optional<RiskTier> serverRisk;
        // The id of the app in front.
        std::optional<QString> frontmostBundle;
        // Tools the user approved earlier in the same task.
        QSet<QString> approvedToolsThisTask;
        // The user lets the agent act on its own (computer control is on).
        bool autonomous = false;
    };

    static constexpr QStringView ownBundleID = u"com.nemi.store";

    // Apps that are off limits wherever an engine is built: keychain and
    // system settings, password apps and agents of the system, password
    // managers and terminals, by their Mac ids.
    static constexpr std::array<std::u16string_view, 23> defaultBlocklistIDs = {u"com.apple.keychainaccess",
        u"com.apple.systempreferences", u"com.apple.Preferences", u"com.apple.Passwords", u"com.apple.SecurityAgent",
        u"com.apple.Safari.PasswordBreachAgent", u"com.1password.1password", u"com.agilebits.onepassword7",
        u"com.agilebits.onepassword-osx", u"com.lastpass.LastPass", u"com.bitwarden.desktop",
        u"org.keepassxc.keepassxc", u"in.sinew.Enpass-Desktop", u"com.dashlane.dashlanephonefinal",
        u"com.apple.Terminal", u"com.googlecode.iterm2", u"dev.warp.Warp-Stable", u"dev.warp.Warp", u"org.alacritty",
        u"co.zeit.hyper", u"net.kovidgoyal.kitty", u"com.github.wez.wezterm", u"com.mitchellh.ghostty"};
    static QSet<QString> defaultBlocklist();

    // Files that run a script or a command when they are opened; on Linux a
    // desktop launcher runs its command line.
    static constexpr std::array<std::u16string_view, 9> commonScriptExtensions = {u"terminal", u"command", u"tool",
        u"scpt", u"scptd", u"applescript", u"workflow", u"shortcut", u"action"};
    static constexpr std::array<std::u16string_view, 1> linuxScriptExtensions = {u"desktop"};
    static const QSet<QString>& scriptExtensions();

    // Places of this computer that the rules treat apart.
    struct Places {
        // Where Nemi keeps its own files: refused to every change.
        OwnFolders own;
        // The Trash's own folder in the home folder, which the trash tool
        // fills itself: no start-up place, though it is hidden.
        QString trash;
        // Where the desktop reads settings and data from; the rows written
        // for ~/.config and ~/.local/share hold there too. None: the rows
        // alone.
        XdgFolders xdg;
        // What finds the links of the places the rules name now; none: no
        // link is followed.
        HiddenLinkSource links;
    };

    // The blocklist is matched in any case; the home folder resolves "~" and
    // relative paths.
    PolicyEngine(QSet<QString> blocklist, QString home, AppIDMapping appID = {}, Places places = {});

    // The device's own tier of a tool, by its exact name; t2 for a name it
    // does not know.
    static RiskTier localTier(QStringView tool);

    // The app is on the blocklist or of a kind that is never driven
    // (password managers, terminals, code runners, settings, password prompts).
    bool isBlocklisted(QStringView bundleID) const;

    // Why the app must not be quit: the file manager, Nemi itself and the
    // off-limits apps; nothing for any other app.
    std::optional<QString> quitRefusal(std::optional<QStringView> bundleID, std::optional<QStringView> name) const;

    // An app id as the rules compare it: named through the mapping, lower case.
    QString appID(QStringView bundleID) const;

    // An app name as the rules compare it: trimmed, lower case, without one
    // trailing ".app".
    static QString plainAppName(QStringView name);

    // The path texts of a call: "path", "from", "to" and "folder", then the
    // "from" and "to" of each object in "moves"; empty ones left out.
    static QStringList pathArguments(const JSONObject& args);

    // A warning for a web link that hides where it goes, carries a lot of
    // data or downloads a program; nothing for any other link.
    static std::optional<QString> oddLink(QStringView url);

    // Why a web link cannot be opened at all when its site part (user,
    // password, host and port) cannot be read: a sentence that shows the
    // link without its login. Nothing for a link whose site part reads, and
    // for any other scheme.
    static std::optional<QString> unreadableLink(QStringView url);

    // The tier of one call and what to do with it: refuse it, ask the user
    // (every time, or once for the rest of the task), or run it.
    PolicyDecision evaluate(const Call& call) const;

    // What opening the file would do, by its extension; scripts are
    // recognised before programs.
    static FileRisk fileRisk(QStringView path);

    // Why a call the policy let run must not do what it is about to: the
    // call judged again with the real paths it takes now (`resolvedPaths`)
    // reaches a stricter verdict than the one approved, or another place
    // asked for every time (a folder swapped for a link after the card).
    // The sentence names the place; nothing when the run may go ahead.
    std::optional<QString> runRefusal(const Call& asRun, const PolicyDecision& approved) const;

private:
    QSet<QString> m_blocklist; // lower case
    QString m_home;
    AppIDMapping m_appID;
    Places m_places;
    PlaceForms m_forms;
    HiddenPlaces m_hidden;

    // What the steps of an evaluation found so far: the tier, whether every
    // call must ask, and the first reason.
    struct Working {
        RiskTier tier;
        bool everyTime = false;
        std::optional<QString> reason;

        // At least t2 and asked for every time; the reason replaces the one
        // found before unless that is to be kept.
        void raise(QString sentence, bool keepReason);
    };

    // Nemi's own files are changed in Nemi alone: refused before anything
    // else is asked.
    std::optional<PolicyDecision> judgeOwnFolders(const Call& call) const;
    // The links as found now; nothing when they could not be read in time.
    std::optional<std::vector<HiddenLink>> readLinks() const;
    std::optional<PolicyDecision> judgePaths(
        const Call& call, const std::vector<HiddenLink>& links, Working& working) const;
    // Files put where the desktop, a shell or another program starts or
    // reads them by itself act without being opened, so changes in start-up
    // places and hidden places of the home folder, and where their links
    // lead, are asked for every time.
    void judgeLaunchers(const Call& call, const std::vector<HiddenLink>& links, Working& working) const;
    std::optional<PolicyDecision> judgeQuit(const Call& call) const;
    static std::optional<PolicyDecision> judgeOpening(const Call& call, Working& working);
    static std::optional<PolicyDecision> judgeLink(const Call& call, Working& working);
};

} // namespace nemi
