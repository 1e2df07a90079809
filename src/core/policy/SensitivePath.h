#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace nemi {

// How strongly a path points at credentials or private data, ordered by
// value: a tool that reads a secret path is refused, a sensitive one is asked
// for every time.
enum class PathSensitivity {
    none = 0,
    sensitive = 1,
    secret = 2,
};

// The sensitivity stored as its number; nothing outside 0 to 2.
std::optional<PathSensitivity> pathSensitivity(std::int64_t rawValue);

// Judges paths as text against fixed tables: "~" and relative paths are
// resolved against the home folder passed in, and nothing on disk is read.
// Every entry is lower case, because paths are lower-cased before they are
// compared. The tables name the Mac's places; the Linux places of the same
// kinds are the folders of the credentials places' table, which the folder
// lists here take after their own rows. Pure and callable from any thread.
namespace SensitivePath {

// Folders, written with "/" between components; an entry matches where its
// components follow one another anywhere in a path, not only in the home folder.
inline constexpr std::array<std::u16string_view, 4> secretDirectories = {
    u".ssh", u".gnupg", u".password-store", u"library/keychains"};
inline constexpr std::array<std::u16string_view, 44> sensitiveDirectories = {u".aws", u".azure", u".kube", u".docker",
    u".config/gcloud", u".config/gh", u".config/op", u".mozilla", u".terraform.d", u"library/safari",
    u"library/cookies", u"library/messages", u"library/mail", u"library/containers/com.apple.safari",
    u"library/application support/google/chrome", u"library/application support/chromium",
    u"library/application support/bravesoftware", u"library/application support/microsoft edge",
    u"library/application support/vivaldi", u"library/application support/firefox", u"library/application support/arc",
    u"library/application support/zen", u"library/application support/com.operasoftware.opera",
    u"library/application support/1password", u"library/application support/addressbook", u".oci", u".config/rclone",
    u".config/hub", u".config/doctl", u".config/heroku", u".cargo/registry", u"library/application support/slack",
    u"library/application support/signal", u"library/application support/discord",
    u"library/application support/telegram desktop", u"library/application support/claude",
    u"library/application support/mobilesync", u"library/group containers/group.net.whatsapp.whatsapp.shared",
    u"library/group containers/group.com.apple.notes", u"library/application support/bitwarden",
    u"library/application support/exodus", u"library/application support/electrum",
    u"library/application support/bitcoin", u"library/application support/ethereum"};
// Folders whose files the desktop starts by itself: at login or logout, from
// the app menu, as the user's services or bus services, as commands on the
// PATH, or in every new shell (fish reads all of its folder). A file put
// there runs later without ever being opened, so changes there are asked for.
inline constexpr std::array<std::u16string_view, 15> linuxLauncherDirectories = {u".config/autostart",
    u".local/share/applications", u".config/systemd/user", u".config/environment.d", u".local/bin",
    u".config/plasma-workspace/env", u".config/plasma-workspace/shutdown", u".config/autostart-scripts",
    u".config/fish", u".local/share/dbus-1/services", u".config/lxsession", u".kde/autostart", u".kde4/autostart",
    u".xmonad", u".config/xmonad"};
// Files that window managers and their helpers run as commands, or whose
// lines start programs, at login or on a key.
inline constexpr std::array<std::u16string_view, 20> linuxSessionFiles = {u".config/openbox/autostart",
    u".config/openbox/autostart.sh", u".config/openbox/environment", u".config/openbox/rc.xml",
    u".config/openbox/menu.xml", u".config/i3/config", u".i3/config", u".config/sway/config",
    u".config/bspwm/bspwmrc", u".config/sxhkd/sxhkdrc", u".config/awesome/rc.lua", u".config/qtile/config.py",
    u".config/qtile/autostart.sh", u".config/herbstluftwm/autostart", u".config/labwc/autostart",
    u".config/hypr/hyprland.conf", u".fluxbox/startup", u".icewm/startup", u".config/xfce4/xinitrc",
    u".config/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml"};
// Folders of the home folder itself whose files run as commands: Debian's
// .profile puts ~/bin on the PATH as it does ~/.local/bin.
inline constexpr std::array<std::u16string_view, 1> linuxHomeLauncherDirectories = {u"bin"};
// The user's own site-packages, which every start of Python reads; "python*"
// stands for a version folder ("python3.11", "python3.13t").
inline constexpr std::array<std::u16string_view, 4> linuxUserSitePackages
    = {u".local", u"lib", u"python*", u"site-packages"};
// What Python runs from there at every start: the import lines of path files
// (".pth") and the user's customize module.
inline constexpr std::array<std::u16string_view, 1> pythonStartupExtensions = {u"pth"};
inline constexpr std::array<std::u16string_view, 1> pythonStartupNames = {u"usercustomize.py"};
// Files in the home folder that the X session or a shell runs as commands at
// login, at logout or in every new shell.
inline constexpr std::array<std::u16string_view, 25> linuxStartupFiles = {u".xprofile", u".xsessionrc", u".xinitrc",
    u".xsession", u".xserverrc", u".xclients", u".xinputrc", u".xbindkeysrc", u".profile", u".bashrc",
    u".bash_profile", u".bash_login", u".bash_logout", u".bash_aliases", u".zshrc", u".zprofile", u".zshenv",
    u".zlogin", u".zlogout", u".login", u".logout", u".cshrc", u".tcshrc", u".kshrc", u".mkshrc"};

// File names (the last component) and extensions (after the name's last ".").
inline constexpr std::array<std::u16string_view, 6> secretNames
    = {u"id_rsa", u"id_dsa", u"id_ecdsa", u"id_ed25519", u"id_ed25519_sk", u"id_ecdsa_sk"};
// A private key renamed ("id_rsa_old") is still one; its ".pub" half is not.
inline constexpr std::array<std::u16string_view, 4> privateKeyPrefixes
    = {u"id_rsa", u"id_dsa", u"id_ecdsa", u"id_ed25519"};
inline constexpr std::array<std::u16string_view, 8> secretExtensions
    = {u"pem", u"p12", u"pfx", u"ppk", u"keychain", u"keychain-db", u"kdbx", u"jks"};
inline constexpr std::array<std::u16string_view, 32> sensitiveNames = {u".netrc", u".npmrc", u".pypirc",
    u".git-credentials", u".envrc", u".bash_history", u".zsh_history", u".zsh_sessions", u".python_history",
    u".psql_history", u".mysql_history", u".node_repl_history", u".pgpass", u".vault-token", u".my.cnf", u".s3cfg",
    u".boto", u".dockercfg", u".gem-credentials", u"credentials", u"credentials.toml", u"credentials.json",
    u"rclone.conf", u"wallet.dat", u".zshrc", u".zprofile", u".zshenv", u".zlogin", u".bashrc", u".bash_profile",
    u".bash_login", u".profile"};
inline constexpr std::array<std::u16string_view, 1> sensitiveExtensions = {u"key"};
// Example environment files: private only when the path says so otherwise.
inline constexpr std::array<std::u16string_view, 5> envTemplates
    = {u".env.example", u".env.sample", u".env.template", u".env.dist", u".env.defaults"};

// Words of path components (runs of letters and digits).
inline constexpr std::array<std::u16string_view, 17> sensitiveWords = {u"password", u"passwords", u"passwd",
    u"passphrase", u"passphrases", u"passcode", u"passcodes", u"secret", u"secrets", u"credential", u"credentials",
    u"token", u"tokens", u"wallet", u"seedphrase", u"mnemonic", u"2fa"};
// A first word and the words that, right after it, name something private
// ("api key", "backup-codes"), separated by spaces.
struct SensitivePair {
    std::u16string_view first;
    std::u16string_view following;
};
inline constexpr std::array<SensitivePair, 7> sensitivePairs = {{
    {u"recovery", u"codes code key keys phrase words"},
    {u"backup", u"codes code"},
    {u"api", u"key keys"},
    {u"private", u"key keys"},
    {u"seed", u"phrase words"},
    {u"access", u"key keys token tokens"},
    {u"login", u"info details credentials"},
}};
// The first word of a file name of one or two words ("keys.txt").
inline constexpr std::array<std::u16string_view, 2> sensitiveStems = {u"key", u"keys"};

// The path's components, lower-cased: trimmed, "~" and relative paths put
// under the home folder, "." dropped and ".." taking back one component.
QStringList components(QStringView path, QStringView home);

PathSensitivity classify(QStringView path, QStringView home);
// The highest over every path; none for no paths.
PathSensitivity classify(const QStringList& paths, QStringView home);

// The place to name in a sentence: the first listed folder in the path
// (".ssh", "library/keychains"), else the lower-cased file name; nothing when
// the path is not sensitive.
std::optional<QString> label(QStringView path, QStringView home);

// Whether the path lies in one of the launcher folders (or is one), is one
// of the window managers' files, the home folder's start-up files or what
// Python runs from the user's site-packages, or is a folder of the home
// folder on the way to one of them: what lands there as a folder brings the
// start-up place with it.
bool startsPrograms(QStringView path, QStringView home);

// Whether the path lies in a hidden place of the home folder: a component
// below the home folder begins with ".". Shells, editors, git, pip, the
// desktop and its window managers read settings, hooks, completions and
// start-up commands from such places, more than any list could name, so a
// change there is asked for as one in a start-up place is.
bool inHiddenPlace(QStringView path, QStringView home);

// Why a secret must not be copied or moved from one path to where it lands:
// a copy outside secret places could be read from there, so it may only land
// in a secret folder. The name it keeps says nothing: "id_rsa" in a shared
// folder is as readable as any other file there. Nothing when the transfer
// may go ahead. The policy asks it of a call's paths as given; the file tools
// ask it again of the paths they resolved and of what a folder holds.
std::optional<QString> transferRefusal(QStringView from, QStringView landing, QStringView home);

} // namespace SensitivePath
} // namespace nemi
