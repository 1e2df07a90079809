#include "core/policy/PolicyEngine.h"

#include "core/policy/AppRules.h"
#include "core/policy/ArgsRedactor.h"
#include "core/policy/ComputerGate.h"
#include "core/policy/ContextVocabulary.h"
#include "core/policy/CredentialPlaces.h"
#include "core/policy/HomePaths.h"
#include "core/policy/HostRules.h"
#include "core/policy/SensitivePath.h"
#include "core/policy/TextRows.h"
#include "core/text/UnicodeScalars.h"
#include "core/text/Wording.h"
#include "core/tools/ToolCatalog.h"

#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace nemi {

namespace {

// Asked for what they are: with nothing else found and the agent acting on
// its own, they run without a card.
bool askedForWhatItIs(QStringView tool)
{
    return tool == u"close_app";
}

std::optional<QString> argumentText(const JSONObject& args, const QString& key)
{
    const JSONValue* value = find(args, key);
    return value ? value->stringValue() : std::nullopt;
}

// The extension of what opening a path would open: the path trimmed of
// spaces, "/" and "." at both ends, then the text after the last "." of its
// last component, lower-cased. A name that only begins with a dot
// (".desktop" inside a folder) counts as having that extension: the desktop
// opens such a file by it all the same.
std::optional<QString> openedExtension(QStringView path)
{
    qsizetype begin = 0;
    qsizetype end = path.size();
    const auto trimmed = [](QChar c) { return c.isSpace() || c == u'/' || c == u'.'; };
    while (begin < end && trimmed(path.at(begin))) {
        ++begin;
    }
    while (end > begin && trimmed(path.at(end - 1))) {
        --end;
    }
    const QStringView text = path.sliced(begin, end - begin);
    const QStringView name = text.sliced(text.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) {
        return std::nullopt;
    }
    return name.sliced(dot + 1).toString().toLower();
}

// A file copied or moved: where it comes from and where it lands, as given.
struct Transfer {
    QString from;
    QString to;
};

// The rename's new path: the path's folder with the new name in it.
QString renamedPath(QStringView path, QStringView newName, QStringView home)
{
    const QString full = HomePaths::absolute(path, home);
    return full.left(full.lastIndexOf(u'/') + 1) + newName.trimmed().toString();
}

std::vector<Transfer> transfersOf(QStringView tool, const JSONObject& args, QStringView home)
{
    const auto text = [&](const JSONObject& object, const QString& key) {
        return argumentText(object, key).value_or(QString());
    };
    if (tool == u"move_file" || tool == u"copy_file") {
        if (const std::optional<QString> from = argumentText(args, QStringLiteral("from"))) {
            return {{*from, text(args, QStringLiteral("to"))}};
        }
        return {};
    }
    if (tool == u"rename_file") {
        if (const std::optional<QString> path = argumentText(args, QStringLiteral("path"))) {
            return {{*path, renamedPath(*path, text(args, QStringLiteral("new_name")), home)}};
        }
        return {};
    }
    std::vector<Transfer> transfers;
    const JSONValue* moves = tool == u"move_files" ? find(args, QStringLiteral("moves")) : nullptr;
    if (moves && moves->array()) {
        for (const JSONValue& move : *moves->array()) {
            if (const JSONObject* object = move.object()) {
                if (const std::optional<QString> from = argumentText(*object, QStringLiteral("from"))) {
                    transfers.push_back({*from, text(*object, QStringLiteral("to"))});
                }
            }
        }
    }
    return transfers;
}

// Where a transfer may leave the file: at its destination, or inside it
// under the name it keeps when the destination is a folder. Which one only
// the disk can tell.
QStringList landings(const Transfer& transfer, QStringView home)
{
    QStringList paths{transfer.to};
    if (const QString from = HomePaths::absolute(transfer.from, home); from != u"/") {
        paths.append(transfer.to + u'/' + from.section(u'/', -1));
    }
    return paths;
}

// Where a changing call could leave a file: every path it names or the
// device resolved, and every landing of its transfers.
QStringList landingPaths(const PolicyEngine::Call& call, QStringView home)
{
    QStringList paths = PolicyEngine::pathArguments(call.args) + call.resolvedPaths;
    for (const Transfer& transfer : transfersOf(call.tool, call.args, home)) {
        paths.append(landings(transfer, home));
    }
    return paths;
}

PolicyDecision refused(QString reason)
{
    return PolicyDecision{RiskTier::t3, false, false, false, std::move(reason)};
}

// What a changing call takes away from where it is: the item it trashes, and
// the sources of its moves and renames (a copy leaves its source in place).
QStringList removedPaths(const PolicyEngine::Call& call, QStringView home)
{
    if (call.tool == u"trash_file") {
        const std::optional<QString> path = argumentText(call.args, QStringLiteral("path"));
        return path ? QStringList{*path} : QStringList{};
    }
    if (call.tool == u"copy_file") {
        return {};
    }
    QStringList paths;
    for (const Transfer& transfer : transfersOf(call.tool, call.args, home)) {
        paths.append(transfer.from);
    }
    return paths;
}

// What a changing call writes to or takes away: where its transfers land,
// what it removes and the folder it makes; what a copy reads is left alone.
QStringList changedPaths(const PolicyEngine::Call& call, QStringView home)
{
    QStringList paths = removedPaths(call, home);
    for (const Transfer& transfer : transfersOf(call.tool, call.args, home)) {
        paths.append(landings(transfer, home));
    }
    if (call.tool == u"make_folder") {
        if (const std::optional<QString> path = argumentText(call.args, QStringLiteral("path"))) {
            paths.append(*path);
        }
    }
    return paths;
}

// The resolved paths a changing call may reach: all of them but a copy's
// source, which it leaves as it is. They come in the order of the path
// arguments, unless some did not resolve; then none is left out.
QStringList resolvedChanges(const PolicyEngine::Call& call)
{
    const bool inOrder = call.resolvedPaths.size() == PolicyEngine::pathArguments(call.args).size();
    if (call.tool == u"copy_file" && inOrder && !call.resolvedPaths.isEmpty()) {
        return call.resolvedPaths.sliced(1);
    }
    return call.resolvedPaths;
}

// Where a place was reached through a link, said after the sentence that
// names the place.
QString linkNote(const PlaceForms::Way& way, QStringView home)
{
    return QStringLiteral(" %1 leads to %2 by a link.")
        .arg(HomePaths::shown(way.link, home), HomePaths::shown(way.hop, home));
}

std::vector<PlaceForms::Form> formsOfAll(
    const PlaceForms& forms, const QStringList& paths, const std::vector<HiddenLink>& links, PlaceForms::Reach reach)
{
    std::vector<PlaceForms::Form> all;
    for (const QString& path : paths) {
        std::vector<PlaceForms::Form> found = forms.of(HomePaths::absolute(path, forms.home()), links, reach);
        all.insert(all.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return all;
}

} // namespace

QSet<QString> PolicyEngine::defaultBlocklist()
{
    return textSet(defaultBlocklistIDs);
}

const QSet<QString>& PolicyEngine::scriptExtensions()
{
    static const QSet<QString> set = textSet(commonScriptExtensions, linuxScriptExtensions);
    return set;
}

PolicyEngine::PolicyEngine(QSet<QString> blocklist, QString home, AppIDMapping appID, Places places)
    : m_home(std::move(home))
    , m_appID(std::move(appID))
    , m_places(std::move(places))
    , m_forms(m_home, m_places.xdg)
    , m_hidden(m_forms, m_places.trash)
{
    for (const QString& id : blocklist) {
        m_blocklist.insert(id.toLower());
    }
}

RiskTier PolicyEngine::localTier(QStringView tool)
{
    return ToolCatalog::tier(tool);
}

QString PolicyEngine::appID(QStringView bundleID) const
{
    return (m_appID ? m_appID(bundleID) : bundleID.toString()).toLower();
}

bool PolicyEngine::isBlocklisted(QStringView bundleID) const
{
    const QString id = appID(bundleID);
    return m_blocklist.contains(id) || AppRules::isBlocked(QStringView(id));
}

std::optional<QString> PolicyEngine::quitRefusal(
    std::optional<QStringView> bundleID, std::optional<QStringView> name) const
{
    const QString bundle = bundleID ? appID(*bundleID) : QString();
    const QString plain = name ? plainAppName(*name) : QString();
    // "Files" is what Nemi calls the file manager on Linux, so that name is
    // the file manager's too.
    if (bundle == u"com.apple.finder" || plain == u"finder" || plain == u"files") {
        return Wording::forLinux(u"Finder is the desktop itself, so Nemi does not quit it.");
    }
    if (bundle == ownBundleID || plain == u"nemi" || plain == u"vantel pet") {
        return QStringLiteral("Nemi does not quit itself.");
    }
    const bool offLimits = (!bundle.isEmpty() && isBlocklisted(bundle)) || [&] {
        const std::optional<AppKind> kind = AppRules::kindOfName(name);
        return kind && isBlocked(*kind);
    }();
    if (offLimits) {
        return Wording::forLinux(
            u"That app is off limits: password managers, Terminal and System Settings are never closed for you.");
    }
    return std::nullopt;
}

QString PolicyEngine::plainAppName(QStringView name)
{
    QString plain = name.trimmed().toString().toLower();
    if (plain.endsWith(u".app")) {
        plain.chop(4);
    }
    return plain;
}

QStringList PolicyEngine::pathArguments(const JSONObject& args)
{
    QStringList paths;
    const auto add = [&](std::optional<QString> text) {
        if (text && !text->isEmpty()) {
            paths.append(std::move(*text));
        }
    };
    for (const char16_t* key : {u"path", u"from", u"to", u"folder"}) {
        add(argumentText(args, QString::fromUtf16(key)));
    }
    const JSONValue* moves = find(args, QStringLiteral("moves"));
    if (moves && moves->array()) {
        for (const JSONValue& move : *moves->array()) {
            if (const JSONObject* object = move.object()) {
                add(argumentText(*object, QStringLiteral("from")));
                add(argumentText(*object, QStringLiteral("to")));
            }
        }
    }
    return paths;
}

std::optional<QString> PolicyEngine::oddLink(QStringView url)
{
    const std::optional<ParsedURL> parsed = HostRules::parse(url);
    if (!parsed || !parsed->isWeb()) {
        return std::nullopt;
    }
    if (parsed->hasUserInfo || parsed->isInternational || parsed->hasEncodedHost || parsed->isObfuscated
        || parsed->isIPAddress) {
        return QStringLiteral("That link hides where it goes.");
    }
    if (unicodeScalarCount(parsed->query) > 256 || parsed->length > 2048) {
        return QStringLiteral("That link carries a lot of data in its address.");
    }
    if (const std::optional<QString> extension = parsed->pathExtension();
        extension && ContextVocabulary::executableExtensions().contains(*extension)) {
        return QStringLiteral("That link downloads a program or installer.");
    }
    return std::nullopt;
}

FileRisk PolicyEngine::fileRisk(QStringView path)
{
    const std::optional<QString> extension = openedExtension(path);
    if (!extension) {
        return FileRisk::ordinary;
    }
    if (scriptExtensions().contains(*extension)) {
        return FileRisk::runsScript;
    }
    if (ContextVocabulary::executableExtensions().contains(*extension)) {
        return FileRisk::runsProgram;
    }
    return FileRisk::ordinary;
}

std::optional<std::vector<HiddenLink>> PolicyEngine::readLinks() const
{
    if (!m_places.links) {
        return std::vector<HiddenLink>();
    }
    return m_places.links(m_forms.linkFolders());
}

std::optional<PolicyDecision> PolicyEngine::judgePaths(
    const Call& call, const std::vector<HiddenLink>& links, Working& working) const
{
    using Reach = PlaceForms::Reach;
    const PathUse use = ToolCatalog::pathUse(call.tool);
    if (use == PathUse::none) {
        return std::nullopt;
    }
    // A path is judged as every place it is: named, through the XDG folders
    // and through the links that lead to it; a change also as every place it
    // holds.
    const QStringList changed = use == PathUse::changes ? changedPaths(call, m_home) + resolvedChanges(call)
                                                        : QStringList();
    std::vector<PlaceForms::Form> forms = formsOfAll(
        m_forms, pathArguments(call.args) + call.resolvedPaths, links, Reach::item);
    const std::vector<PlaceForms::Form> changedForms = formsOfAll(m_forms, changed, links, Reach::itemAndHolders);
    forms.insert(forms.end(), changedForms.begin(), changedForms.end());
    PathSensitivity worst = PathSensitivity::none;
    for (const PlaceForms::Form& form : forms) {
        worst = std::max(worst, SensitivePath::classify(form.path, m_home));
    }
    if (worst == PathSensitivity::none) {
        return std::nullopt;
    }
    QString label = QStringLiteral("a credentials location");
    std::optional<PlaceForms::Way> labelWay;
    for (const PlaceForms::Form& form : forms) {
        if (std::optional<QString> found = SensitivePath::label(form.path, m_home)) {
            label = std::move(*found);
            labelWay = form.way;
            break;
        }
    }
    const QString labelNote = labelWay ? linkNote(*labelWay, m_home) : QString();
    if (use == PathUse::reads && worst == PathSensitivity::secret) {
        return refused(
            label + QStringLiteral(" holds private keys or credentials, so the cat will not open it.") + labelNote);
    }
    // A secret copied or moved where it is no longer secret could be read
    // from there; within secret places it is only asked for. A landing the
    // disk may yet rule out is left to the file tools, which ask again of
    // the one they take.
    for (const Transfer& transfer : transfersOf(call.tool, call.args, m_home)) {
        const std::vector<PlaceForms::Form> landed = formsOfAll(
            m_forms, landings(transfer, m_home), links, Reach::item);
        for (const PlaceForms::Form& from : formsOfAll(m_forms, {transfer.from}, links, Reach::item)) {
            std::optional<QString> refusal;
            const bool nowhereSecret = std::ranges::all_of(landed, [&](const PlaceForms::Form& landing) {
                refusal = SensitivePath::transferRefusal(from.path, landing.path, m_home);
                return refusal.has_value();
            });
            if (nowhereSecret) {
                return refused(std::move(*refusal) + (from.way ? linkNote(*from.way, m_home) : QString()));
            }
        }
    }
    QString sentence = label + QStringLiteral(" holds credentials or private data.");
    // A change there also says what it grants, for the first place changed
    // that has a row.
    const auto granted = std::ranges::find_if(changedForms,
        [&](const PlaceForms::Form& form) { return CredentialPlaces::sentence(form.path, m_home).has_value(); });
    if (granted != changedForms.end()) {
        QString grants = *CredentialPlaces::sentence(granted->path, m_home);
        // Named where the XDG folder puts the place, not where it stands
        // by default.
        const QString written = QStringLiteral("What is written to ");
        if (granted->xdg && grants.startsWith(written + HomePaths::shown(granted->xdg->second, m_home))) {
            grants.replace(written.size(), HomePaths::shown(granted->xdg->second, m_home).size(),
                HomePaths::shown(granted->xdg->first, m_home));
        }
        sentence += (granted->way ? linkNote(*granted->way, m_home) : labelNote) + u' ' + grants;
    } else {
        sentence += labelNote;
    }
    working.raise(std::move(sentence), false);
    return std::nullopt;
}

std::optional<PolicyDecision> PolicyEngine::judgeOwnFolders(const Call& call) const
{
    if (ToolCatalog::pathUse(call.tool) != PathUse::changes) {
        return std::nullopt;
    }
    for (const QString& path : landingPaths(call, m_home)) {
        if (std::optional<QString> refusal = m_places.own.refusal(path, m_home, OwnFolders::Reach::item)) {
            return refused(std::move(*refusal));
        }
    }
    // A folder moved or trashed whole takes what it holds along.
    for (const QString& path : removedPaths(call, m_home)) {
        if (std::optional<QString> refusal = m_places.own.refusal(path, m_home, OwnFolders::Reach::itemAndBelow)) {
            return refused(std::move(*refusal));
        }
    }
    return std::nullopt;
}

void PolicyEngine::judgeLaunchers(const Call& call, const std::vector<HiddenLink>& links, Working& working) const
{
    if (ToolCatalog::pathUse(call.tool) != PathUse::changes) {
        return;
    }
    // A start-up place is said before what the place holds: code run later
    // is the larger harm.
    const QStringList changed = changedPaths(call, m_home) + resolvedChanges(call);
    if (std::optional<HiddenPlaces::Finding> found = m_hidden.judge(changed, links)) {
        working.raise(std::move(found->sentence), !found->startsPrograms);
    }
}

std::optional<PolicyDecision> PolicyEngine::judgeQuit(const Call& call) const
{
    if (call.tool != u"close_app") {
        return std::nullopt;
    }
    const std::optional<QString> bundleID = argumentText(call.args, QStringLiteral("bundle_id"));
    const std::optional<QString> name = argumentText(call.args, QStringLiteral("name"));
    std::optional<QString> refusal = quitRefusal(
        bundleID ? std::optional<QStringView>(*bundleID) : std::nullopt,
        name ? std::optional<QStringView>(*name) : std::nullopt);
    return refusal ? std::optional(refused(std::move(*refusal))) : std::nullopt;
}

std::optional<PolicyDecision> PolicyEngine::judgeOpening(const Call& call, Working& working)
{
    if (call.tool != u"open_file" && call.tool != u"reveal_file") {
        return std::nullopt;
    }
    for (const QString& path : pathArguments(call.args) + call.resolvedPaths) {
        const std::optional<QString> extension = openedExtension(path);
        if (extension && scriptExtensions().contains(*extension)) {
            return refused(
                QStringLiteral("That file runs a script or command when it is opened, so the cat will not open it."));
        }
        if (extension && ContextVocabulary::executableExtensions().contains(*extension)) {
            working.raise(QStringLiteral("That file is an app or an installer: opening it runs it."), true);
        }
    }
    return std::nullopt;
}

std::optional<QString> PolicyEngine::unreadableLink(QStringView url)
{
    const std::optional<ParsedURL> parsed = HostRules::parse(url);
    if (!parsed || !parsed->isWeb() || QUrl(url.toString(), QUrl::StrictMode).isValid()) {
        return std::nullopt;
    }
    // The site part as a browser reads it: after "//" up to the first "/",
    // "?" or "#", so a password's "/" ends it early and what follows the
    // password's colon is taken for a port.
    QStringView rest = url.sliced(url.indexOf(u':') + 1);
    if (!rest.startsWith(u"//")) {
        return std::nullopt;
    }
    rest = rest.sliced(2);
    const auto end = std::ranges::find_if(rest, [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; });
    QUrl site;
    site.setScheme(parsed->scheme);
    site.setAuthority(rest.first(end - rest.begin()).toString(), QUrl::StrictMode);
    if (site.isValid()) {
        return std::nullopt;
    }
    return QStringLiteral("That link's site part (user, host and port) cannot be read, so it was not opened: ")
        + ArgsRedactor::stripQuery(url);
}

std::optional<PolicyDecision> PolicyEngine::judgeLink(const Call& call, Working& working)
{
    if (call.tool != u"open_url") {
        return std::nullopt;
    }
    const std::optional<QString> url = argumentText(call.args, QStringLiteral("url"));
    if (!url) {
        return std::nullopt;
    }
    if (std::optional<QString> refusal = unreadableLink(*url)) {
        return refused(std::move(*refusal));
    }
    if (std::optional<QString> warning = oddLink(*url)) {
        working.raise(std::move(*warning), true);
    }
    return std::nullopt;
}

PolicyDecision PolicyEngine::evaluate(const Call& call) const
{
    if (call.frontmostBundle && isBlocklisted(*call.frontmostBundle) && ComputerGate::isComputerTool(call.tool)
        && !call.tool.startsWith(u"youtube")) {
        return refused(QStringLiteral("Frontmost app is blocklisted"));
    }
    if (std::optional<PolicyDecision> decision = judgeOwnFolders(call)) {
        return *decision;
    }
    Working working{std::max(localTier(call.tool), call.serverRisk.value_or(RiskTier::t0))};
    // The links are read once for a call that names files; unread in time,
    // the call is asked for as if it reached the places they lead from.
    const bool namesFiles = ToolCatalog::pathUse(call.tool) != PathUse::none;
    const std::optional<std::vector<HiddenLink>> found = namesFiles ? readLinks() : std::vector<HiddenLink>();
    const std::vector<HiddenLink> unread;
    const std::vector<HiddenLink>& links = found ? *found : unread;
    if (std::optional<PolicyDecision> decision = judgePaths(call, links, working)) {
        return *decision;
    }
    judgeLaunchers(call, links, working);
    if (!found) {
        working.raise(QStringLiteral("Where the links of the home folder's hidden places lead could not be read in "
                                     "time, so this is asked for as if it reached one of them."),
            true);
    }
    if (std::optional<PolicyDecision> decision = judgeQuit(call)) {
        return *decision;
    }
    if (std::optional<PolicyDecision> decision = judgeOpening(call, working)) {
        return *decision;
    }
    if (std::optional<PolicyDecision> decision = judgeLink(call, working)) {
        return *decision;
    }

    switch (working.tier) {
    case RiskTier::t0:
    case RiskTier::t1:
        return PolicyDecision{working.tier, true, false, false, std::nullopt};
    case RiskTier::t3:
        return refused(call.tool
            + QStringLiteral(" is blocked. The cat will not send mail, delete files, buy things, run shell commands, "
                             "or change system settings."));
    case RiskTier::t2:
        break;
    }
    if (!working.everyTime && call.autonomous && askedForWhatItIs(call.tool)) {
        return PolicyDecision{working.tier, true, false, false, working.reason};
    }
    if (ToolCatalog::asksEveryCall(call.tool) || working.everyTime) {
        return PolicyDecision{working.tier, true, true, false, working.reason};
    }
    return PolicyDecision{working.tier, true, !call.approvedToolsThisTask.contains(call.tool), true, working.reason};
}

std::optional<QString> PolicyEngine::runRefusal(const Call& asRun, const PolicyDecision& approved) const
{
    const auto everyTime = [](const PolicyDecision& decision) {
        return decision.allow && decision.needsApproval && !decision.oncePerTask;
    };
    const PolicyDecision now = evaluate(asRun);
    const QString unchanged = QStringLiteral(" That was not so when the call was decided, so nothing was done.");
    if (!now.allow && approved.allow) {
        return now.reason.value_or(QStringLiteral("That is blocked.")) + unchanged;
    }
    if (everyTime(now) && (!everyTime(approved) || now.reason != approved.reason)) {
        return now.reason.value_or(QStringLiteral("That place is asked for every time.")) + unchanged;
    }
    return std::nullopt;
}

void PolicyEngine::Working::raise(QString sentence, bool keepReason)
{
    tier = std::max(tier, RiskTier::t2);
    if (!keepReason || !reason) {
        reason = std::move(sentence);
    }
    everyTime = true;
}

} // namespace nemi
