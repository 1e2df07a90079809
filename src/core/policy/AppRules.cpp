#include "core/policy/AppRules.h"

#include "core/policy/AppTables.h"
#include "core/policy/FoldedText.h"
#include "core/policy/TermSet.h"

#include <algorithm>
#include <initializer_list>
#include <span>

namespace nemi {

QString rawValue(AppKind kind)
{
    switch (kind) {
    case AppKind::passwordManager:
        return QStringLiteral("passwordManager");
    case AppKind::terminal:
        return QStringLiteral("terminal");
    case AppKind::codeRunner:
        return QStringLiteral("codeRunner");
    case AppKind::systemSettings:
        return QStringLiteral("systemSettings");
    case AppKind::authPrompt:
        return QStringLiteral("authPrompt");
    case AppKind::systemPrompt:
        return QStringLiteral("systemPrompt");
    case AppKind::browser:
        return QStringLiteral("browser");
    case AppKind::messaging:
        return QStringLiteral("messaging");
    case AppKind::notes:
        return QStringLiteral("notes");
    }
    return {};
}

bool isBlocked(AppKind kind)
{
    return kind <= AppKind::authPrompt;
}

namespace AppRules {

namespace {

using Entries = std::span<const std::u16string_view>;

bool isOneOfApps(const QString& id, Entries entries)
{
    return std::any_of(
        entries.begin(), entries.end(), [&](std::u16string_view entry) { return id == QStringView(entry); });
}

bool containsOneOf(const QString& id, Entries entries)
{
    return std::any_of(
        entries.begin(), entries.end(), [&](std::u16string_view entry) { return id.contains(QStringView(entry)); });
}

bool beginsWithOneOf(const QString& id, Entries entries)
{
    return std::any_of(
        entries.begin(), entries.end(), [&](std::u16string_view entry) { return id.startsWith(QStringView(entry)); });
}

// One name vocabulary from its rows, in order.
TermSet appNames(std::initializer_list<Entries> rows)
{
    QStringList written;
    for (const Entries row : rows) {
        for (const std::u16string_view term : row) {
            written.append(QStringView(term).toString());
        }
    }
    return TermSet(written);
}

struct NameVocabulary {
    TermSet terms;
    AppKind kind;
};

const std::array<NameVocabulary, 4>& nameVocabularies()
{
    static const std::array<NameVocabulary, 4> vocabularies = {{
        {appNames({AppTables::passwordNames, AppTables::linuxPasswordNames}), AppKind::passwordManager},
        {appNames({AppTables::systemSettingsNames, AppTables::linuxSystemSettingsNames}), AppKind::systemSettings},
        {appNames({AppTables::terminalNames, AppTables::linuxTerminalNames}), AppKind::terminal},
        {appNames({AppTables::codeRunnerNames}), AppKind::codeRunner},
    }};
    return vocabularies;
}

} // namespace

std::optional<AppKind> kind(std::optional<QStringView> bundleID)
{
    if (!bundleID) {
        return std::nullopt;
    }
    const QString id = bundleID->toString().toLower();
    if (id.isEmpty()) {
        return std::nullopt;
    }
    if (containsOneOf(id, AppTables::passwordSubstrings) || id == QStringView(AppTables::passwordsApp)) {
        return AppKind::passwordManager;
    }
    if (isOneOfApps(id, AppTables::authPromptIDs)) {
        return AppKind::authPrompt;
    }
    if (isOneOfApps(id, AppTables::systemSettingsIDs)) {
        return AppKind::systemSettings;
    }
    if (isOneOfApps(id, AppTables::terminalIDs) || beginsWithOneOf(id, AppTables::terminalPrefixes)
        || id.contains(QStringView(AppTables::terminalWord))) {
        return AppKind::terminal;
    }
    if (isOneOfApps(id, AppTables::codeRunnerIDs)) {
        return AppKind::codeRunner;
    }
    if (isOneOfApps(id, AppTables::systemPromptIDs)) {
        return AppKind::systemPrompt;
    }
    if (isOneOfApps(id, AppTables::messagingIDs) || containsOneOf(id, AppTables::messagingSubstrings)) {
        return AppKind::messaging;
    }
    if (isOneOfApps(id, AppTables::browserIDs) || containsOneOf(id, AppTables::browserSubstrings)) {
        return AppKind::browser;
    }
    if (isOneOfApps(id, AppTables::notesIDs)) {
        return AppKind::notes;
    }
    return std::nullopt;
}

std::optional<AppKind> kindOfName(std::optional<QStringView> name)
{
    if (!name) {
        return std::nullopt;
    }
    const FoldedText folded(*name);
    for (const NameVocabulary& vocabulary : nameVocabularies()) {
        if (vocabulary.terms.matches(folded)) {
            return vocabulary.kind;
        }
    }
    return std::nullopt;
}

bool isBlocked(std::optional<QStringView> bundleID)
{
    const std::optional<AppKind> found = kind(bundleID);
    return found && nemi::isBlocked(*found);
}

bool isCaptureExcluded(std::optional<QStringView> bundleID)
{
    return isBlocked(bundleID);
}

} // namespace AppRules
} // namespace nemi
