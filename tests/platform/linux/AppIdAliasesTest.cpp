#include "platform/linux/AppIdAliases.h"

#include "core/policy/AppRules.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(AppIdAliases, IdFromDesktopEntryElseWindowClass)
{
    const struct {
        QStringView desktopEntry;
        QStringView wmClass;
        std::optional<QString> id;
    } cases[] = {
        {u"org.gnome.Nautilus.desktop", u"", QStringLiteral("com.apple.finder")},
        {u"/usr/share/applications/firefox.desktop", u"", QStringLiteral("org.mozilla.firefox")},
        {u"org.mozilla.firefox", u"", QStringLiteral("org.mozilla.firefox")},
        {u"firefox_firefox.desktop", u"", QStringLiteral("org.mozilla.firefox")},
        {u"", u"firefox", QStringLiteral("org.mozilla.firefox")},
        // Debian's browsers, named as the browser tool's table names them.
        {u"", u"Firefox-esr", QStringLiteral("org.mozilla.firefox")},
        {u"", u"Chromium", QStringLiteral("org.chromium.chromium")},
        {u"org.chromium.Chromium.desktop", u"", QStringLiteral("org.chromium.chromium")},
        {u"google-chrome.desktop", u"", QStringLiteral("com.google.chrome")},
        {u"", u"Brave-browser", QStringLiteral("com.brave.browser")},
        {u"  ", u"XTerm", QStringLiteral("com.apple.terminal")},
        // The desktop entry decides when both are known.
        {u"org.gnome.Terminal.desktop", u"Gnome-terminal-server", QStringLiteral("org.gnome.terminal")},
        {u"org.gnome.Nautilus", u"firefox", QStringLiteral("com.apple.finder")},
        // A flatpak id with an underscore is not a snap's.
        {u"io.github.some_app.desktop", u"", QStringLiteral("io.github.some_app")},
        {u"", u"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppIdAliases::bundleID(c.desktopEntry, c.wmClass), c.id)
            << c.desktopEntry.toString().toStdString() << " / " << c.wmClass.toString().toStdString();
    }
}

TEST(AppIdAliases, LinuxAppsGetTheirKinds)
{
    const struct {
        QStringView id;
        std::optional<AppKind> kind;
    } cases[] = {
        {u"gnome-control-center", AppKind::systemSettings},
        {u"org.gnome.Settings", AppKind::systemSettings},
        {u"Seahorse", AppKind::passwordManager},
        {u"org.keepassxc.KeePassXC", AppKind::passwordManager},
        {u"konsole", AppKind::terminal},
        {u"org.gnome.Terminal", AppKind::terminal},
        {u"kitty", AppKind::terminal},
        {u"polkit-gnome-authentication-agent-1", AppKind::authPrompt},
        {u"pinentry-gnome3", AppKind::authPrompt},
        {u"signal-desktop", AppKind::messaging},
        {u"org.signal.Signal", AppKind::messaging},
        {u"thunderbird", AppKind::messaging},
        {u"google-chrome", AppKind::browser},
        {u"nautilus", std::nullopt},
        {u"plank", std::nullopt},
        {u"org.example.Unknown", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppRules::kind(AppIdAliases::canonical(c.id)), c.kind) << c.id.toString().toStdString();
    }
    EXPECT_EQ(AppIdAliases::canonical(u"plank"), QStringLiteral("com.apple.dock"));
    EXPECT_EQ(AppIdAliases::canonical(u"Nemi"), QStringLiteral("com.nemi.store"));
}

// Whatever a window calls itself, the program behind it may say terminal.
TEST(AppIdAliases, TerminalProgramsByTheirExecutablesName)
{
    const std::pair<QStringView, bool> cases[] = {
        {u"xterm", true},
        {u"rxvt-unicode", true},
        {u"gnome-terminal-server", true},
        {u"xfce4-terminal", true},
        {u"konsole", true},
        {u"wezterm-gui", true},
        {u"st", true},
        {u"firefox-esr", false},
        {u"xedit", false},
        // A terminal written in Python runs the interpreter: its class names it.
        {u"python3.11", false},
        {u"", false},
    };
    for (const auto& [program, terminal] : cases) {
        EXPECT_EQ(AppIdAliases::isTerminalProgram(program), terminal) << program.toString().toStdString();
    }
}

} // namespace
} // namespace nemi
