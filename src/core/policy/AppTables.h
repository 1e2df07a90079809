#pragma once

#include <array>
#include <string_view>

// The app ids and display names that the app rules classify. Ids are written
// lower case and compared with the lower-cased id; the rule of each table
// (is, contains, begins with) is in its comment. Linux reports its own ids,
// mapped onto these by the platform layer's alias table, so the tables keep
// the ids the apps have on the Mac.
namespace nemi::AppTables {

// Contains: password managers and the system's keychain.
inline constexpr std::array<std::u16string_view, 16> passwordSubstrings = {u"1password", u"onepassword",
    u"agilebits", u"lastpass", u"bitwarden", u"dashlane", u"keepass", u"enpass", u"nordpass", u"proton.pass",
    u"protonpass", u"roboform", u"keepersecurity", u"callpod", u"keychain", u"passwordbreach"};
// Is: the Passwords app.
inline constexpr std::u16string_view passwordsApp = u"com.apple.passwords";
// Is: panels that ask for a password or a fingerprint.
inline constexpr std::array<std::u16string_view, 4> authPromptIDs = {u"com.apple.securityagent",
    u"com.apple.localauthentication.uiagent", u"com.apple.authorizationhost",
    u"com.apple.coreservices.uiagent.password"};
// Is: the system's settings.
inline constexpr std::array<std::u16string_view, 2> systemSettingsIDs
    = {u"com.apple.systempreferences", u"com.apple.preferences"};
// Is: terminals.
inline constexpr std::array<std::u16string_view, 11> terminalIDs = {u"com.apple.terminal", u"com.googlecode.iterm2",
    u"com.mitchellh.ghostty", u"net.kovidgoyal.kitty", u"org.alacritty", u"io.alacritty", u"co.zeit.hyper",
    u"com.github.wez.wezterm", u"org.tabby", u"com.panic.prompt3", u"dev.warp.warp-stable"};
// Begins with: terminal families.
inline constexpr std::array<std::u16string_view, 5> terminalPrefixes
    = {u"dev.warp", u"com.googlecode.iterm", u"com.termius", u"com.github.wez", u"com.raphaelamorim.rio"};
// Contains: any other terminal.
inline constexpr std::u16string_view terminalWord = u"terminal";
// Is: script editors and automation runners.
inline constexpr std::array<std::u16string_view, 5> codeRunnerIDs = {u"com.apple.scripteditor2",
    u"com.apple.automator", u"com.apple.shortcuts", u"com.apple.automator.runner", u"com.apple.scripteditor"};
// Is: system notices and prompts that ask nothing secret.
inline constexpr std::array<std::u16string_view, 6> systemPromptIDs = {u"com.apple.usernotificationcenter",
    u"com.apple.coreservices.uiagent", u"com.apple.universalaccessauthwarn", u"com.apple.tccd",
    u"com.apple.installer", u"com.apple.systemuiserver.prompt"};
// Is: mail, chat and call apps.
inline constexpr std::array<std::u16string_view, 19> messagingIDs = {u"com.apple.mobilesms", u"com.apple.mail",
    u"com.apple.ichat", u"com.tinyspeck.slackmacgap", u"com.hnc.discord", u"ru.keepcoder.telegram",
    u"net.whatsapp.whatsapp", u"desktop.whatsapp", u"org.whispersystems.signal-desktop", u"us.zoom.xos",
    u"com.readdle.sparkdesktop", u"com.microsoft.outlook", u"com.tencent.xinwechat", u"jp.naver.line.mac",
    u"com.facebook.archon", u"com.microsoft.teams", u"com.microsoft.teams2", u"im.riot.app", u"com.apple.facetime"};
// Contains: mail, chat and call apps.
inline constexpr std::array<std::u16string_view, 10> messagingSubstrings = {u"slack", u"discord", u"telegram",
    u"whatsapp", u"signal-desktop", u"wechat", u"skype", u"messenger", u"outlook", u"microsoft.teams"};
// Is: web browsers.
inline constexpr std::array<std::u16string_view, 14> browserIDs = {u"com.apple.safari",
    u"com.apple.safaritechnologypreview", u"com.google.chrome", u"com.google.chrome.canary",
    u"com.google.chrome.beta", u"org.mozilla.firefox", u"com.microsoft.edgemac", u"com.brave.browser",
    u"company.thebrowser.browser", u"com.operasoftware.opera", u"com.vivaldi.vivaldi", u"org.chromium.chromium",
    u"com.kagi.kagimacos", u"app.zen-browser.zen"};
// Contains: web browsers.
inline constexpr std::array<std::u16string_view, 8> browserSubstrings = {u"chrome", u"firefox", u"edgemac",
    u"brave", u"thebrowser", u"operasoftware", u"vivaldi", u"chromium"};
// Is: notes, contacts, reminders and journals.
inline constexpr std::array<std::u16string_view, 4> notesIDs
    = {u"com.apple.notes", u"com.apple.addressbook", u"com.apple.reminders", u"com.apple.journal"};

// Display names, as vocabulary terms ("=" for a whole name). Each kind's
// common names, then a row of the names the same apps carry on Linux
// desktops (GNOME's Settings, Seahorse's "Passwords and Keys", GNOME Console,
// KDE's Konsole, XTerm, Tilix).
inline constexpr std::array<std::u16string_view, 12> passwordNames = {u"1password", u"keychain access",
    u"keychain", u"lastpass", u"bitwarden", u"dashlane", u"keepass", u"keepassxc", u"enpass", u"nordpass",
    u"roboform", u"=passwords"};
inline constexpr std::array<std::u16string_view, 1> linuxPasswordNames = {u"passwords and keys"};
inline constexpr std::array<std::u16string_view, 9> systemSettingsNames = {u"system settings",
    u"system preferences", u"ajustes del sistema", u"reglages systeme", u"systemeinstellungen", u"システム設定",
    u"系统设置", u"系統設定", u"시스템 설정"};
inline constexpr std::array<std::u16string_view, 1> linuxSystemSettingsNames = {u"=settings"};
inline constexpr std::array<std::u16string_view, 14> terminalNames = {u"terminal", u"iterm", u"iterm2", u"warp",
    u"ghostty", u"kitty", u"alacritty", u"wezterm", u"hyper", u"termius", u"ターミナル", u"终端", u"終端機",
    u"터미널"};
inline constexpr std::array<std::u16string_view, 4> linuxTerminalNames
    = {u"=console", u"konsole", u"xterm", u"tilix"};
inline constexpr std::array<std::u16string_view, 6> codeRunnerNames
    = {u"script editor", u"automator", u"shortcuts", u"=atajos", u"=raccourcis", u"=kurzbefehle"};

} // namespace nemi::AppTables
