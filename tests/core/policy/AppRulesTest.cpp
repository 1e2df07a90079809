#include "core/policy/AppRules.h"

#include "core/policy/AppTables.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using K = AppKind;

TEST(AppKind, CasesRawValuesAndBlocking)
{
    const char* names[] = {"passwordManager", "terminal", "codeRunner", "systemSettings", "authPrompt",
        "systemPrompt", "browser", "messaging", "notes"};
    ASSERT_EQ(allCases<AppKind>.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const AppKind kind = allCases<AppKind>[i];
        EXPECT_EQ(rawValue(kind), QLatin1StringView(names[i]));
        EXPECT_EQ(fromRaw<AppKind>(QString::fromLatin1(names[i])), kind);
        EXPECT_EQ(isBlocked(kind), i < 5) << names[i];
    }
    EXPECT_EQ(fromRaw<AppKind>(u"Terminal"), std::nullopt);
}

TEST(AppRules, TablesHaveTheirSizes)
{
    namespace T = AppTables;
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {T::passwordSubstrings.size(), 16},
        {T::authPromptIDs.size(), 4},
        {T::systemSettingsIDs.size(), 2},
        {T::terminalIDs.size(), 11},
        {T::terminalPrefixes.size(), 5},
        {T::codeRunnerIDs.size(), 5},
        {T::systemPromptIDs.size(), 6},
        {T::messagingIDs.size(), 19},
        {T::messagingSubstrings.size(), 10},
        {T::browserIDs.size(), 14},
        {T::browserSubstrings.size(), 8},
        {T::notesIDs.size(), 4},
        {T::passwordNames.size(), 12},
        {T::systemSettingsNames.size(), 9},
        {T::terminalNames.size(), 14},
        {T::codeRunnerNames.size(), 6},
    };
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        EXPECT_EQ(sizes[i].first, sizes[i].second) << i;
    }
}

TEST(AppRules, KindByIdInRuleOrder)
{
    const struct {
        std::optional<QStringView> id;
        std::optional<AppKind> kind;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {u"", std::nullopt},
        {u"COM.APPLE.TERMINAL", K::terminal},
        // "keychain" anywhere wins over every later table.
        {u"com.apple.keychainaccess", K::passwordManager},
        {u"org.example.keychain-terminal", K::passwordManager},
        {u"org.keepassxc.KeePassXC", K::passwordManager},
        {u"com.apple.Passwords", K::passwordManager},
        // The core-services agent's password panel asks for a secret; the
        // agent itself does not.
        {u"com.apple.coreservices.uiagent.password", K::authPrompt},
        {u"com.apple.coreservices.uiagent", K::systemPrompt},
        {u"com.apple.systempreferences", K::systemSettings},
        {u"org.gnome.Terminal", K::terminal},
        {u"dev.warp.Warp-Preview", K::terminal},
        {u"com.apple.ScriptEditor2", K::codeRunner},
        {u"com.microsoft.Outlook", K::messaging},
        {u"com.google.chrome", K::browser},
        {u"org.example.chrome-app", K::browser},
        {u"com.google.chrome.app.slack", K::messaging},
        {u"com.apple.notes", K::notes},
        {u"com.apple.finder", std::nullopt},
        {u"com.apple.notesx", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string shown = c.id ? c.id->toString().toStdString() : "(none)";
        EXPECT_EQ(AppRules::kind(c.id), c.kind) << shown;
        // Blocking and capture exclusion are one answer.
        const bool blocked = c.kind && isBlocked(*c.kind);
        EXPECT_EQ(AppRules::isBlocked(c.id), blocked) << shown;
        EXPECT_EQ(AppRules::isCaptureExcluded(c.id), blocked) << shown;
    }
}

TEST(AppRules, KindByDisplayName)
{
    const struct {
        std::optional<QStringView> name;
        std::optional<AppKind> kind;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {u"", std::nullopt},
        {u"Keychain Access", K::passwordManager},
        {u"Passwords", K::passwordManager},
        {u"My passwords list", std::nullopt},
        {u"R\u00E9glages Syst\u00E8me", K::systemSettings},
        {u"Raccourcis", K::codeRunner},
        {u"Raccourcis clavier", std::nullopt},
        {u"GNOME Terminal", K::terminal},
        {u"KeePassXC Terminal", K::passwordManager},
        // The Linux names.
        {u"Settings", K::systemSettings},
        {u"Sound Settings", std::nullopt},
        {u"Passwords and Keys", K::passwordManager},
        {u"Console", K::terminal},
        {u"Konsole", K::terminal},
        {u"XTerm", K::terminal},
        {u"Tilix", K::terminal},
        // No vocabulary for the other kinds.
        {u"Safari", std::nullopt},
        {u"Slack", std::nullopt},
        {u"Notes", std::nullopt},
        {u"Software Update", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppRules::kindOfName(c.name), c.kind) << (c.name ? c.name->toString().toStdString() : "(none)");
    }
}

} // namespace
} // namespace nemi
