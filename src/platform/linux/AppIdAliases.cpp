#include "platform/linux/AppIdAliases.h"

#include "core/policy/AppRules.h"

#include <QHash>

#include <array>
#include <string_view>
#include <utility>

namespace nemi::AppIdAliases {

namespace {

using Alias = std::pair<std::u16string_view, std::u16string_view>;

// Linux id (desktop-entry id or WM_CLASS, lower case) -> the tables' id.
constexpr std::array aliases = {
    // File managers: the tables' "Finder".
    Alias{u"nautilus", u"com.apple.finder"},
    Alias{u"org.gnome.nautilus", u"com.apple.finder"},
    Alias{u"nemo", u"com.apple.finder"},
    Alias{u"dolphin", u"com.apple.finder"},
    Alias{u"org.kde.dolphin", u"com.apple.finder"},
    Alias{u"thunar", u"com.apple.finder"},
    Alias{u"caja", u"com.apple.finder"},
    Alias{u"pcmanfm", u"com.apple.finder"},
    Alias{u"pcmanfm-qt", u"com.apple.finder"},
    // Settings panels.
    Alias{u"gnome-control-center", u"com.apple.systempreferences"},
    Alias{u"org.gnome.settings", u"com.apple.systempreferences"},
    Alias{u"systemsettings", u"com.apple.systempreferences"},
    Alias{u"org.kde.systemsettings", u"com.apple.systempreferences"},
    Alias{u"xfce4-settings-manager", u"com.apple.systempreferences"},
    Alias{u"cinnamon-settings", u"com.apple.systempreferences"},
    // Keyring managers: the tables' Keychain Access.
    Alias{u"seahorse", u"com.apple.keychainaccess"},
    Alias{u"org.gnome.seahorse.application", u"com.apple.keychainaccess"},
    Alias{u"kwalletmanager5", u"com.apple.keychainaccess"},
    Alias{u"org.kde.kwalletmanager5", u"com.apple.keychainaccess"},
    // Terminals whose ids do not say "terminal".
    Alias{u"konsole", u"com.apple.terminal"},
    Alias{u"org.kde.konsole", u"com.apple.terminal"},
    Alias{u"xterm", u"com.apple.terminal"},
    Alias{u"uxterm", u"com.apple.terminal"},
    Alias{u"tilix", u"com.apple.terminal"},
    Alias{u"com.gexperts.tilix", u"com.apple.terminal"},
    Alias{u"terminator", u"com.apple.terminal"},
    Alias{u"kgx", u"com.apple.terminal"},
    Alias{u"org.gnome.console", u"com.apple.terminal"},
    Alias{u"org.gnome.ptyxis", u"com.apple.terminal"},
    Alias{u"com.raggesilver.blackbox", u"com.apple.terminal"},
    Alias{u"urxvt", u"com.apple.terminal"},
    Alias{u"rxvt", u"com.apple.terminal"},
    Alias{u"foot", u"com.apple.terminal"},
    Alias{u"footclient", u"com.apple.terminal"},
    Alias{u"guake", u"com.apple.terminal"},
    Alias{u"yakuake", u"com.apple.terminal"},
    Alias{u"org.kde.yakuake", u"com.apple.terminal"},
    Alias{u"kitty", u"net.kovidgoyal.kitty"},
    Alias{u"alacritty", u"org.alacritty"},
    Alias{u"wezterm", u"com.github.wez.wezterm"},
    Alias{u"org.wezfurlong.wezterm", u"com.github.wez.wezterm"},
    // Terminal programs by their executable's file name, where neither that
    // name nor an alias above says terminal.
    Alias{u"rxvt-unicode", u"com.apple.terminal"},
    Alias{u"wezterm-gui", u"com.github.wez.wezterm"},
    Alias{u"ghostty", u"com.mitchellh.ghostty"},
    Alias{u"st", u"com.apple.terminal"},
    Alias{u"stterm", u"com.apple.terminal"},
    Alias{u"sakura", u"com.apple.terminal"},
    Alias{u"terminology", u"com.apple.terminal"},
    Alias{u"tilda", u"com.apple.terminal"},
    Alias{u"mlterm", u"com.apple.terminal"},
    Alias{u"eterm", u"com.apple.terminal"},
    Alias{u"aterm", u"com.apple.terminal"},
    Alias{u"roxterm", u"com.apple.terminal"},
    Alias{u"cool-retro-term", u"com.apple.terminal"},
    Alias{u"zutty", u"com.apple.terminal"},
    // Panels that ask for a password: polkit agents, pinentry, the keyring's
    // prompter and SSH askpass helpers.
    Alias{u"polkit-gnome-authentication-agent-1", u"com.apple.securityagent"},
    Alias{u"polkit-kde-authentication-agent-1", u"com.apple.securityagent"},
    Alias{u"org.kde.polkit-kde-authentication-agent-1", u"com.apple.securityagent"},
    Alias{u"polkit-mate-authentication-agent-1", u"com.apple.securityagent"},
    Alias{u"lxpolkit", u"com.apple.securityagent"},
    Alias{u"lxqt-policykit-agent", u"com.apple.securityagent"},
    Alias{u"xfce-polkit", u"com.apple.securityagent"},
    Alias{u"gcr-prompter", u"com.apple.securityagent"},
    Alias{u"pinentry", u"com.apple.securityagent"},
    Alias{u"pinentry-gtk", u"com.apple.securityagent"},
    Alias{u"pinentry-gtk-2", u"com.apple.securityagent"},
    Alias{u"pinentry-gnome3", u"com.apple.securityagent"},
    Alias{u"pinentry-qt", u"com.apple.securityagent"},
    Alias{u"ksshaskpass", u"com.apple.securityagent"},
    Alias{u"ssh-askpass", u"com.apple.securityagent"},
    Alias{u"gnome-ssh-askpass", u"com.apple.securityagent"},
    // Mail clients.
    Alias{u"thunderbird", u"com.apple.mail"},
    Alias{u"org.mozilla.thunderbird", u"com.apple.mail"},
    Alias{u"evolution", u"com.apple.mail"},
    Alias{u"org.gnome.evolution", u"com.apple.mail"},
    Alias{u"geary", u"com.apple.mail"},
    Alias{u"org.gnome.geary", u"com.apple.mail"},
    Alias{u"kmail", u"com.apple.mail"},
    Alias{u"org.kde.kmail2", u"com.apple.mail"},
    // Docks.
    Alias{u"plank", u"com.apple.dock"},
    Alias{u"cairo-dock", u"com.apple.dock"},
    Alias{u"latte-dock", u"com.apple.dock"},
    Alias{u"org.kde.latte-dock", u"com.apple.dock"},
    // Browsers: desktop-entry ids, WM_CLASS classes and flatpak ids.
    Alias{u"firefox", u"org.mozilla.firefox"},
    Alias{u"firefox-esr", u"org.mozilla.firefox"},
    Alias{u"google-chrome", u"com.google.chrome"},
    Alias{u"google-chrome-stable", u"com.google.chrome"},
    Alias{u"google-chrome-beta", u"com.google.chrome.beta"},
    Alias{u"google-chrome-unstable", u"com.google.chrome.canary"},
    Alias{u"chromium", u"org.chromium.chromium"},
    Alias{u"chromium-browser", u"org.chromium.chromium"},
    Alias{u"brave-browser", u"com.brave.browser"},
    Alias{u"brave-browser-stable", u"com.brave.browser"},
    Alias{u"microsoft-edge", u"com.microsoft.edgemac"},
    Alias{u"microsoft-edge-stable", u"com.microsoft.edgemac"},
    Alias{u"com.microsoft.edge", u"com.microsoft.edgemac"},
    Alias{u"vivaldi", u"com.vivaldi.vivaldi"},
    Alias{u"vivaldi-stable", u"com.vivaldi.vivaldi"},
    Alias{u"opera", u"com.operasoftware.opera"},
    Alias{u"com.opera.opera", u"com.operasoftware.opera"},
    Alias{u"zen", u"app.zen-browser.zen"},
    Alias{u"zen-browser", u"app.zen-browser.zen"},
    Alias{u"app.zen_browser.zen", u"app.zen-browser.zen"},
    // Chat and call apps whose ids hold none of the tables' words.
    Alias{u"signal", u"org.whispersystems.signal-desktop"},
    Alias{u"org.signal.signal", u"org.whispersystems.signal-desktop"},
    Alias{u"zoom", u"us.zoom.xos"},
    Alias{u"us.zoom.zoom", u"us.zoom.xos"},
    Alias{u"element", u"im.riot.app"},
    Alias{u"element-desktop", u"im.riot.app"},
    Alias{u"im.riot.riot", u"im.riot.app"},
    Alias{u"teams-for-linux", u"com.microsoft.teams"},
    // Notes and contacts.
    Alias{u"org.gnome.notes", u"com.apple.notes"},
    Alias{u"bijiben", u"com.apple.notes"},
    Alias{u"org.gnome.contacts", u"com.apple.addressbook"},
    Alias{u"gnome-contacts", u"com.apple.addressbook"},
    // Nemi itself.
    Alias{u"nemi", u"com.nemi.store"},
};

const QHash<QString, QString>& aliasTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> out;
        out.reserve(static_cast<qsizetype>(aliases.size()));
        for (const auto& [linuxID, id] : aliases) {
            out.insert(QStringView(linuxID).toString(), QStringView(id).toString());
        }
        return out;
    }();
    return table;
}

// "/usr/share/applications/org.gnome.Nautilus.desktop" -> "org.gnome.nautilus";
// a snap's "firefox_firefox.desktop" (snap name, then app name; neither has
// a dot, unlike flatpak ids that may hold an underscore) -> "firefox".
QString desktopEntryKey(QStringView entry)
{
    constexpr QStringView suffix = u".desktop";
    QStringView name = entry.trimmed();
    name = name.mid(name.lastIndexOf(u'/') + 1);
    if (name.endsWith(suffix, Qt::CaseInsensitive)) {
        name.chop(suffix.size());
    }
    if (const qsizetype underscore = name.indexOf(u'_'); underscore > 0 && !name.contains(u'.')) {
        name = name.mid(underscore + 1);
    }
    return name.toString().toLower();
}

} // namespace

QString canonical(QStringView id)
{
    const QString lowered = id.trimmed().toString().toLower();
    return aliasTable().value(lowered, lowered);
}

std::optional<QString> bundleID(QStringView desktopEntryID, QStringView wmClass)
{
    QString key = desktopEntryKey(desktopEntryID);
    if (key.isEmpty()) {
        key = wmClass.trimmed().toString().toLower();
    }
    if (key.isEmpty()) {
        return std::nullopt;
    }
    return canonical(key);
}

bool isTerminalProgram(QStringView program)
{
    return AppRules::kind(canonical(program)) == AppKind::terminal;
}

} // namespace nemi::AppIdAliases
