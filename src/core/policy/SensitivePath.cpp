#include "core/policy/SensitivePath.h"

#include "core/policy/CredentialPlaces.h"
#include "core/policy/HomePaths.h"
#include "core/policy/TextRows.h"
#include "core/text/UnicodeScalars.h"

#include <QChar>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <span>
#include <vector>

namespace nemi {

std::optional<PathSensitivity> pathSensitivity(std::int64_t rawValue)
{
    if (rawValue < 0 || rawValue > 2) {
        return std::nullopt;
    }
    return static_cast<PathSensitivity>(rawValue);
}

namespace SensitivePath {

namespace {

struct Directory {
    QString label;
    QStringList components;
};

struct Directories {
    std::vector<Directory> secret;
    std::vector<Directory> sensitive;
    std::vector<Directory> launchers;
};

template <typename... Rows>
std::vector<Directory> directoryList(const Rows&... rows)
{
    std::vector<Directory> list;
    for (const auto& row : {std::span<const std::u16string_view>(rows)...}) {
        for (const std::u16string_view entry : row) {
            const QString label = QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size()));
            list.push_back({label, label.split(u'/')});
        }
    }
    return list;
}

// The folders of the credentials places that hold what the rows say, after
// the listed ones: labels keep naming the listed folder first.
void addPlaces(std::vector<Directory>& list, CredentialPlaces::Holds holds)
{
    for (const CredentialPlaces::Row& row : CredentialPlaces::rows) {
        const QString label = QString::fromUtf16(row.folder.data(), static_cast<qsizetype>(row.folder.size()));
        const bool known = std::ranges::any_of(
            list, [&](const Directory& directory) { return directory.label == label; });
        if (row.holds == holds && !known) {
            list.push_back({label, label.split(u'/')});
        }
    }
}

const Directories& directories()
{
    static const Directories lists = [] {
        Directories made{directoryList(secretDirectories), directoryList(sensitiveDirectories),
            directoryList(linuxLauncherDirectories, linuxSessionFiles)};
        addPlaces(made.secret, CredentialPlaces::Holds::secrets);
        addPlaces(made.sensitive, CredentialPlaces::Holds::credentials);
        return made;
    }();
    return lists;
}

struct NameTables {
    QSet<QString> secretNames = textSet(SensitivePath::secretNames);
    QSet<QString> secretExtensions = textSet(SensitivePath::secretExtensions);
    QSet<QString> sensitiveNames = textSet(SensitivePath::sensitiveNames);
    QSet<QString> sensitiveExtensions = textSet(SensitivePath::sensitiveExtensions);
    QSet<QString> envTemplates = textSet(SensitivePath::envTemplates);
    QSet<QString> sensitiveWords = textSet(SensitivePath::sensitiveWords);
    QSet<QString> sensitiveStems = textSet(SensitivePath::sensitiveStems);
    QHash<QString, QSet<QString>> pairs = [] {
        QHash<QString, QSet<QString>> out;
        for (const SensitivePair& pair : sensitivePairs) {
            const QStringList following = QStringView(pair.following).toString().split(u' ');
            out.insert(QStringView(pair.first).toString(), QSet<QString>(following.begin(), following.end()));
        }
        return out;
    }();
};

const NameTables& names()
{
    static const NameTables tables;
    return tables;
}

bool holds(const QStringList& components, const QStringList& run)
{
    return std::search(components.begin(), components.end(), run.begin(), run.end()) != components.end();
}

const Directory* firstDirectoryIn(const QStringList& components, const std::vector<Directory>& list)
{
    const auto found = std::find_if(
        list.begin(), list.end(), [&](const Directory& directory) { return holds(components, directory.components); });
    return found == list.end() ? nullptr : &*found;
}

// The text after the name's last ".", when it has one.
std::optional<QString> extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) {
        return std::nullopt;
    }
    return name.sliced(dot + 1);
}

bool namesSomethingPrivate(const QStringList& components, QStringView home)
{
    const NameTables& tables = names();
    const QStringList homeComponents = SensitivePath::components(home, home);
    const bool underHome = components.size() >= homeComponents.size()
        && std::equal(homeComponents.begin(), homeComponents.end(), components.begin());
    const qsizetype first = underHome ? homeComponents.size() : 0;
    for (qsizetype index = first; index < components.size(); ++index) {
        const QStringList words = wordsOf(components.at(index));
        for (qsizetype word = 0; word < words.size(); ++word) {
            if (tables.sensitiveWords.contains(words.at(word))) {
                return true;
            }
            if (word + 1 < words.size() && tables.pairs.value(words.at(word)).contains(words.at(word + 1))) {
                return true;
            }
        }
        const bool last = index == components.size() - 1;
        if (last && (words.size() == 1 || words.size() == 2) && tables.sensitiveStems.contains(words.front())) {
            return true;
        }
    }
    return false;
}

PathSensitivity classifyComponents(const QStringList& components, QStringView home)
{
    if (components.isEmpty()) {
        return PathSensitivity::none;
    }
    const NameTables& tables = names();
    const Directories& lists = directories();
    const QString& name = components.back();
    const std::optional<QString> extension = extensionOf(name);
    const bool privateKey = std::any_of(privateKeyPrefixes.begin(), privateKeyPrefixes.end(),
                                [&](std::u16string_view prefix) { return name.startsWith(QStringView(prefix)); })
        && !name.endsWith(u".pub");
    if (firstDirectoryIn(components, lists.secret) || tables.secretNames.contains(name) || privateKey
        || (extension && tables.secretExtensions.contains(*extension))) {
        return PathSensitivity::secret;
    }
    if (firstDirectoryIn(components, lists.sensitive) || tables.sensitiveNames.contains(name)
        || (extension && tables.sensitiveExtensions.contains(*extension))) {
        return PathSensitivity::sensitive;
    }
    if (tables.envTemplates.contains(name)) {
        return namesSomethingPrivate(components, home) ? PathSensitivity::sensitive : PathSensitivity::none;
    }
    if (name == u".env" || name.startsWith(u".env.") || name.endsWith(u".env")) {
        return PathSensitivity::sensitive;
    }
    return namesSomethingPrivate(components, home) ? PathSensitivity::sensitive : PathSensitivity::none;
}

// A component of a table row: itself, or for a row ending in "*" the row's
// start followed by a version ("3.11", "3.13t").
bool componentMatches(const QString& component, std::u16string_view row)
{
    const QStringView pattern(row);
    if (!pattern.endsWith(u'*')) {
        return component == pattern;
    }
    const QStringView start = pattern.chopped(1);
    if (!component.startsWith(start)) {
        return false;
    }
    QStringView version = QStringView(component).sliced(start.size());
    if (version.endsWith(u't')) {
        version.chop(1);
    }
    return !version.isEmpty() && version.front().isDigit()
        && std::ranges::all_of(version, [](QChar c) { return c.isDigit() || c == u'.'; });
}

// What Python runs at every start, for components below the home folder: a
// path file or the customize module in the user's site-packages, or a folder
// on the way there (the site-packages folder included).
bool runsAtPythonStart(const QStringList& inHome)
{
    constexpr auto siteDepth = static_cast<qsizetype>(linuxUserSitePackages.size());
    if (inHome.size() > siteDepth + 1) {
        return false;
    }
    for (qsizetype index = 0; index < std::min(inHome.size(), siteDepth); ++index) {
        if (!componentMatches(inHome.at(index), linuxUserSitePackages.at(static_cast<std::size_t>(index)))) {
            return false;
        }
    }
    if (inHome.size() <= siteDepth) {
        return true;
    }
    static const QSet<QString> extensions = textSet(pythonStartupExtensions);
    static const QSet<QString> names = textSet(pythonStartupNames);
    const std::optional<QString> extension = extensionOf(inHome.back());
    return names.contains(inHome.back()) || (extension && extensions.contains(*extension));
}

// The components below the home folder, for a path that lies below it.
std::optional<QStringList> belowHome(const QStringList& parts, QStringView home)
{
    const QStringList homeParts = components(home, home);
    if (parts.size() <= homeParts.size() || !std::equal(homeParts.begin(), homeParts.end(), parts.begin())) {
        return std::nullopt;
    }
    return parts.sliced(homeParts.size());
}

} // namespace

QStringList components(QStringView path, QStringView home)
{
    return HomePaths::absolute(path, home).toLower().split(u'/', Qt::SkipEmptyParts);
}

PathSensitivity classify(QStringView path, QStringView home)
{
    return classifyComponents(components(path, home), home);
}

PathSensitivity classify(const QStringList& paths, QStringView home)
{
    PathSensitivity worst = PathSensitivity::none;
    for (const QString& path : paths) {
        worst = std::max(worst, classify(path, home));
    }
    return worst;
}

std::optional<QString> label(QStringView path, QStringView home)
{
    const QStringList parts = components(path, home);
    if (classifyComponents(parts, home) == PathSensitivity::none) {
        return std::nullopt;
    }
    const Directories& lists = directories();
    for (const std::vector<Directory>* list : {&lists.secret, &lists.sensitive}) {
        if (const Directory* directory = firstDirectoryIn(parts, *list)) {
            return directory->label;
        }
    }
    return parts.back();
}

bool startsPrograms(QStringView path, QStringView home)
{
    const QStringList parts = components(path, home);
    if (firstDirectoryIn(parts, directories().launchers)) {
        return true;
    }
    const std::optional<QStringList> below = belowHome(parts, home);
    if (!below) {
        return false;
    }
    const QStringList& inHome = *below;
    static const QSet<QString> startupFiles = textSet(linuxStartupFiles);
    static const QSet<QString> homeLaunchers = textSet(linuxHomeLauncherDirectories);
    if ((inHome.size() == 1 && startupFiles.contains(inHome.front())) || homeLaunchers.contains(inHome.front())
        || runsAtPythonStart(inHome)) {
        return true;
    }
    return std::ranges::any_of(directories().launchers, [&](const Directory& place) {
        return inHome.size() < place.components.size()
            && std::equal(inHome.begin(), inHome.end(), place.components.begin());
    });
}

bool inHiddenPlace(QStringView path, QStringView home)
{
    const std::optional<QStringList> below = belowHome(components(path, home), home);
    return below && std::ranges::any_of(*below, [](const QString& component) { return component.startsWith(u'.'); });
}

std::optional<QString> transferRefusal(QStringView from, QStringView landing, QStringView home)
{
    QStringList folders = components(landing, home);
    if (!folders.isEmpty()) {
        folders.removeLast();
    }
    if (classify(from, home) != PathSensitivity::secret || firstDirectoryIn(folders, directories().secret)) {
        return std::nullopt;
    }
    return label(from, home).value_or(QString()) + QStringLiteral(" holds private keys or credentials, so it is not copied or moved.");
}

} // namespace SensitivePath
} // namespace nemi
