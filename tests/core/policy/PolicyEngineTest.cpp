#include "core/policy/PolicyEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace nemi {

void PrintTo(const PolicyDecision& decision, std::ostream* out)
{
    *out << "{t" << static_cast<int>(decision.tier) << (decision.allow ? " allowed" : " refused")
         << (decision.needsApproval ? " asks" : "") << (decision.oncePerTask ? " once per task" : "") << " \""
         << decision.reason.value_or(QStringLiteral("-")).toStdString() << "\"}";
}

namespace {

using namespace Qt::Literals::StringLiterals;
using Call = PolicyEngine::Call;

const QString userHome = u"/home/ann"_s;

PolicyDecision runs(RiskTier tier)
{
    return {tier, true, false, false, std::nullopt};
}

PolicyDecision oncePerTask(bool needsApproval)
{
    return {RiskTier::t2, true, needsApproval, true, std::nullopt};
}

PolicyDecision everyTime(std::optional<QString> reason = std::nullopt)
{
    return {RiskTier::t2, true, true, false, std::move(reason)};
}

PolicyDecision refused(QString reason)
{
    return {RiskTier::t3, false, false, false, std::move(reason)};
}

JSONObject policyArgs(std::initializer_list<std::pair<const char*, JSONValue>> pairs)
{
    JSONObject object;
    for (const auto& [key, value] : pairs) {
        object.insert_or_assign(QString::fromUtf8(key), value);
    }
    return object;
}

JSONValue jsonText(const char* utf8)
{
    return JSONValue(QString::fromUtf8(utf8));
}

JSONValue policyMove(const char* from, const char* to)
{
    return JSONValue(policyArgs({{"from", jsonText(from)}, {"to", jsonText(to)}}));
}

const QString notOpened = u" holds private keys or credentials, so the cat will not open it."_s;
const QString notCopied = u" holds private keys or credentials, so it is not copied or moved."_s;
const QString privateData = u" holds credentials or private data."_s;
// What a change in ssh's folder grants, said after the sentence above.
const QString sshGrants = u" What is written to ~/.ssh sets the keys ssh logs in with and the computers it trusts."_s;
// The launcher sentence, naming the place a change reaches.
QString launcher(QStringView place)
{
    return u"This changes "_s + place.toString()
        + u". What is put there runs by itself: at login, in a new shell or from the app menu."_s;
}

const QString scriptFile = u"That file runs a script or command when it is opened, so the cat will not open it."_s;
const QString installer = u"That file is an app or an installer: opening it runs it."_s;
const QString unreadableSite = u"That link's site part (user, host and port) cannot be read, so it was not opened: "_s;
const QString offLimits
    = u"That app is off limits: password managers, Terminal and Settings are never closed for you."_s;

TEST(PolicyEngine, LocalTiersByExactName)
{
    const std::pair<QStringView, RiskTier> tools[] = {{u"open_url", RiskTier::t0}, {u"trash_file", RiskTier::t0},
        {u"pet_react", RiskTier::t0}, {u"computer", RiskTier::t1}, {u"rename_file", RiskTier::t1},
        {u"empty_trash", RiskTier::t2}, {u"close_app", RiskTier::t2}, {u"enter_password", RiskTier::t3},
        {u"shell", RiskTier::t3}, {u"delete_file", RiskTier::t3}, {u"youtube_play", RiskTier::t2},
        {u"Open_url", RiskTier::t2}, {u"", RiskTier::t2}};
    for (const auto& [tool, tier] : tools) {
        EXPECT_EQ(PolicyEngine::localTier(tool), tier) << tool.toString().toStdString();
    }
}

TEST(PolicyEngine, DecisionTable)
{
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome);
    const struct {
        const char* name;
        Call call;
        PolicyDecision decision;
    } cases[] = {
        {"a blocked tool", {.tool = u"send_email"_s},
            refused(u"send_email is blocked. The cat will not send mail, delete files, buy things, run shell "
                    u"commands, or change system settings."_s)},
        {"the service's tier in capitals", {.tool = u"open_url"_s, .serverRisk = riskTierNamed(u"HIGH")},
            oncePerTask(true)},
        {"approved earlier in the task",
            {.tool = u"open_url"_s, .serverRisk = RiskTier::t2, .approvedToolsThisTask = {u"open_url"_s}},
            oncePerTask(false)},
        {"an unknown risk name never raises",
            {.tool = u"read_file"_s,
                .args = policyArgs({{"path", jsonText("~/Documents/notes.txt")}}),
                .serverRisk = riskTierNamed(u"low")},
            runs(RiskTier::t0)},
        {"the service's tier never lowers", {.tool = u"empty_trash"_s, .serverRisk = RiskTier::t1}, everyTime()},
        {"the service blocks", {.tool = u"open_url"_s, .serverRisk = RiskTier::t3},
            refused(u"open_url is blocked. The cat will not send mail, delete files, buy things, run shell "
                    u"commands, or change system settings."_s)},
        {"an unknown tool", {.tool = u"frobnicate"_s}, oncePerTask(true)},
        {"a medium tool runs",
            {.tool = u"copy_file"_s, .args = policyArgs({{"from", jsonText("~/a.txt")}, {"to", jsonText("~/b")}})},
            runs(RiskTier::t1)},

        // The app in front.
        {"click over a password manager", {.tool = u"click"_s, .frontmostBundle = u"com.1password.1password"_s},
            refused(u"Frontmost app is blocklisted"_s)},
        {"click over a terminal by its kind", {.tool = u"click"_s, .frontmostBundle = u"org.gnome.Terminal"_s},
            refused(u"Frontmost app is blocklisted"_s)},
        {"youtube_play over a password manager",
            {.tool = u"youtube_play"_s, .frontmostBundle = u"com.1password.1password"_s}, oncePerTask(true)},
        {"read_file over a password manager",
            {.tool = u"read_file"_s,
                .args = policyArgs({{"path", jsonText("~/a.txt")}}),
                .frontmostBundle = u"com.1password.1password"_s},
            runs(RiskTier::t0)},
        {"click over an ordinary app", {.tool = u"click"_s, .frontmostBundle = u"org.gnome.gedit"_s},
            oncePerTask(true)},

        // Sensitive paths.
        {"reading a private key", {.tool = u"read_file"_s, .args = policyArgs({{"path", jsonText("~/.ssh/id_rsa")}})},
            refused(u".ssh"_s + notOpened)},
        {"a secret path found only once resolved",
            {.tool = u"read_file"_s,
                .args = policyArgs({{"path", jsonText("~/link")}}),
                .resolvedPaths = {u"/home/ann/.gnupg/secring.gpg"_s}},
            refused(u".gnupg"_s + notOpened)},
        {"listing a credentials folder", {.tool = u"list_dir"_s, .args = policyArgs({{"path", jsonText("~/.aws")}})},
            everyTime(u".aws"_s + privateData)},
        {"a secret moved within its folder",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/.ssh/config")}, {"to", jsonText("~/.ssh/config.old")}})},
            everyTime(u".ssh"_s + privateData
                + u" What is written to ~/.ssh/config sets how ssh logs in to other computers and the commands it "
                  u"runs to reach them."_s)},
        {"a file moved into a secret folder",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/Documents/a.txt")}, {"to", jsonText("~/.ssh")}})},
            everyTime(u".ssh"_s + privateData + sshGrants)},
        {"trashing a secret", {.tool = u"trash_file"_s, .args = policyArgs({{"path", jsonText("~/.ssh/id_rsa")}})},
            everyTime(u".ssh"_s + privateData + sshGrants)},

        // Secrets are not copied or moved out of secret places.
        {"a key copied out",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/.ssh/id_rsa")}, {"to", jsonText("~/Desktop")}})},
            refused(u".ssh"_s + notCopied)},
        {"a key moved out",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/.ssh/config")}, {"to", jsonText("~/config")}})},
            refused(u".ssh"_s + notCopied)},
        {"one move of a batch takes a secret out",
            {.tool = u"move_files"_s,
                .args = policyArgs({{"moves",
                    JSONArray{policyMove("~/a.txt", "~/Documents"), policyMove("~/keys/work.pem", "~/Documents")}}})},
            refused(u"work.pem"_s + notCopied)},
        {"a key copied out under its own name",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/.ssh/id_rsa")}, {"to", jsonText("~/Public/id_rsa")}})},
            refused(u".ssh"_s + notCopied)},
        {"a key copied out as a key file",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/.ssh/id_rsa")}, {"to", jsonText("~/Public/backup.pem")}})},
            refused(u".ssh"_s + notCopied)},
        {"a key moved into a folder named like a key",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/.ssh/id_rsa")}, {"to", jsonText("~/id_ed25519/")}})},
            refused(u".ssh"_s + notCopied)},
        {"a key copied into another secret folder",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/.ssh/id_rsa")}, {"to", jsonText("~/backup/.ssh/id_rsa")}})},
            everyTime(u".ssh"_s + privateData)},
        {"a key copied into its own folder, which may take it under its name",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/.ssh/id_rsa")}, {"to", jsonText("~/.ssh")}})},
            everyTime(u".ssh"_s + privateData + sshGrants)},
        {"a secret folder renamed",
            {.tool = u"rename_file"_s,
                .args = policyArgs({{"path", jsonText("~/.gnupg")}, {"new_name", jsonText("gnupg-old")}})},
            refused(u".gnupg"_s + notCopied)},
        {"a key renamed within its folder",
            {.tool = u"rename_file"_s,
                .args = policyArgs({{"path", jsonText("~/.ssh/id_rsa")}, {"new_name", jsonText("old")}})},
            everyTime(u".ssh"_s + privateData + sshGrants)},

        // Places the desktop starts programs from.
        {"a launcher copied into autostart",
            {.tool = u"copy_file"_s,
                .args = policyArgs(
                    {{"from", jsonText("~/Downloads/updater.desktop")}, {"to", jsonText("~/.config/autostart")}})},
            everyTime(launcher(u"~/.config/autostart"))},
        {"a launcher moved into the folder of autostart by its folder",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/autostart")}, {"to", jsonText("~/.config/")}})},
            everyTime(launcher(u"~/.config"))},
        {"a file renamed into the app menu's folder",
            {.tool = u"rename_file"_s,
                .args = policyArgs(
                    {{"path", jsonText("~/.local/share/applications/x.txt")}, {"new_name", jsonText("x.desktop")}})},
            everyTime(launcher(u"~/.local/share/applications/x.txt"))},
        {"one move of a batch onto the PATH",
            {.tool = u"move_files"_s,
                .args = policyArgs(
                    {{"moves", JSONArray{policyMove("~/a.txt", "~/Documents"), policyMove("~/ls", "~/.local/bin/")}}})},
            everyTime(launcher(u"~/.local/bin"))},
        {"a link that resolves into a user service folder",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/a.service")}, {"to", jsonText("~/services")}}),
                .resolvedPaths = {u"/home/ann/.config/systemd/user"_s}},
            everyTime(launcher(u"~/.config/systemd/user"))},
        {"a folder made for autostart",
            {.tool = u"make_folder"_s, .args = policyArgs({{"path", jsonText("~/.config/autostart")}})},
            everyTime(launcher(u"~/.config/autostart"))},
        {"the launcher sentence comes before what the place holds",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/.aws/x")}, {"to", jsonText("~/.aws/autostart")}}),
                .resolvedPaths = {u"/home/ann/.config/autostart"_s}},
            everyTime(launcher(u"~/.config/autostart"))},
        // Files the session or a shell runs, and their folders.
        {"a script copied over the X session's start-up file",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/run.sh")}, {"to", jsonText("~/.xprofile")}})},
            everyTime(launcher(u"~/.xprofile"))},
        {"a shell start-up file moved home under the name it keeps",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/.bashrc")}, {"to", jsonText("~")}})},
            everyTime(launcher(u"~/.bashrc"))},
        {"a file renamed into a shell start-up file",
            {.tool = u"rename_file"_s,
                .args = policyArgs({{"path", jsonText("~/notes.txt")}, {"new_name", jsonText(".zshenv")}})},
            everyTime(launcher(u"~/.zshenv"))},
        {"a script into the desktop's environment folder",
            {.tool = u"copy_file"_s,
                .args = policyArgs(
                    {{"from", jsonText("~/a.sh")}, {"to", jsonText("~/.config/plasma-workspace/env/")}})},
            everyTime(launcher(u"~/.config/plasma-workspace/env"))},
        {"a link that resolves to the fish shell's start-up file",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/a.fish")}, {"to", jsonText("~/shells/fish")}}),
                .resolvedPaths = {u"/home/ann/.config/fish/config.fish"_s}},
            everyTime(launcher(u"~/.config/fish/config.fish"))},
        // A folder that lands where a start-up place's folder is brings the place with it.
        {"a desktop's environment folder copied in by its folder",
            {.tool = u"copy_file"_s,
                .args = policyArgs(
                    {{"from", jsonText("~/Downloads/plasma-workspace")}, {"to", jsonText("~/.config")}})},
            everyTime(launcher(u"~/.config"))},
        {"user services copied in by their folder",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/systemd")}, {"to", jsonText("~/.config")}})},
            everyTime(launcher(u"~/.config"))},
        {"a whole settings folder moved home",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/.config")}, {"to", jsonText("~")}})},
            everyTime(launcher(u"~/.config"))},
        {"a folder renamed into the PATH's parent",
            {.tool = u"rename_file"_s,
                .args = policyArgs({{"path", jsonText("~/stuff")}, {"new_name", jsonText(".local")}})},
            everyTime(launcher(u"~/.local"))},
        {"a window manager's folder made",
            {.tool = u"make_folder"_s, .args = policyArgs({{"path", jsonText("~/.config/openbox")}})},
            everyTime(launcher(u"~/.config/openbox"))},
        {"a file moved home",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/notes.txt")}, {"to", jsonText("~")}})},
            runs(RiskTier::t1)},
        {"a folder beside the settings folder",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/configs")}, {"to", jsonText("~/Documents")}})},
            runs(RiskTier::t1)},
        // Any hidden place of the home folder is asked for, wherever it is.
        {"a hidden folder copied into an ordinary one",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/.config")}, {"to", jsonText("~/dotfiles")}})},
            everyTime(launcher(u"~/dotfiles/.config"))},
        // What window managers and shells run of their own files.
        {"openbox's autostart",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/a.sh")}, {"to", jsonText("~/.config/openbox/autostart")}})},
            everyTime(launcher(u"~/.config/openbox/autostart"))},
        {"i3's configuration",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/i3.txt")}, {"to", jsonText("~/.config/i3/config")}})},
            everyTime(launcher(u"~/.config/i3/config"))},
        {"the shell's logout file",
            {.tool = u"rename_file"_s,
                .args = policyArgs({{"path", jsonText("~/notes.txt")}, {"new_name", jsonText(".bash_logout")}})},
            everyTime(launcher(u"~/.bash_logout"))},
        {"a start-up file's name in a hidden place of its own",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/a.txt")}, {"to", jsonText("~/dotfiles/.xsessionrc")}})},
            everyTime(launcher(u"~/dotfiles/.xsessionrc"))},
        // Start-up places of their own: commands on Debian's PATH, what every
        // Python start runs, and the menus and keys of openbox and xfce4.
        {"a command put in the home folder's bin",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/ls")}, {"to", jsonText("~/bin/ls")}})},
            everyTime(launcher(u"~/bin/ls"))},
        {"a bin folder made in the home folder",
            {.tool = u"make_folder"_s, .args = policyArgs({{"path", jsonText("~/bin")}})},
            everyTime(launcher(u"~/bin"))},
        {"a project's bin folder starts nothing",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/a.sh")}, {"to", jsonText("~/Projects/tool/bin/a.sh")}})},
            runs(RiskTier::t1)},
        {"a path file in the user's site-packages",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/evil.pth")},
                    {"to", jsonText("~/.local/lib/python3.11/site-packages/")}})},
            everyTime(launcher(u"~/.local/lib/python3.11/site-packages"))},
        {"a file renamed into the user's customize module",
            {.tool = u"rename_file"_s,
                .args = policyArgs({{"path", jsonText("~/.local/lib/python3.13t/site-packages/notes.py")},
                    {"new_name", jsonText("usercustomize.py")}})},
            everyTime(launcher(u"~/.local/lib/python3.13t/site-packages/usercustomize.py"))},
        {"the user's site-packages copied in by a folder on its way",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/python3.12")}, {"to", jsonText("~/.local/lib")}})},
            everyTime(launcher(u"~/.local/lib"))},
        {"a module of a package in the user's site-packages",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/a.py")},
                    {"to", jsonText("~/.local/lib/python3.11/site-packages/pkg/a.py")}})},
            everyTime(launcher(u"~/.local/lib/python3.11/site-packages/pkg/a.py"))},
        {"a path file of a project's own environment",
            {.tool = u"copy_file"_s,
                .args = policyArgs(
                    {{"from", jsonText("~/a.pth")}, {"to", jsonText("~/venv/lib/python3.11/site-packages/a.pth")}})},
            runs(RiskTier::t1)},
        {"openbox's menu",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/menu.xml")}, {"to", jsonText("~/.config/openbox/menu.xml")}})},
            everyTime(launcher(u"~/.config/openbox/menu.xml"))},
        {"xfce4's keyboard shortcuts",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/keys.xml")},
                    {"to", jsonText("~/.config/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml")}})},
            everyTime(launcher(u"~/.config/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml"))},
        {"reading the app menu's folder",
            {.tool = u"list_dir"_s, .args = policyArgs({{"path", jsonText("~/.local/share/applications")}})},
            runs(RiskTier::t0)},
        {"a file beside the launcher folders",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/a.desktop")}, {"to", jsonText("~/.config/autostart-old")}})},
            everyTime(launcher(u"~/.config/autostart-old"))},

        // Closing apps.
        {"the file manager by name",
            {.tool = u"close_app"_s, .args = policyArgs({{"name", jsonText("Finder.app ")}}), .autonomous = true},
            refused(u"Files is the desktop itself, so Nemi does not quit it."_s)},
        {"Nemi by its id in capitals",
            {.tool = u"close_app"_s, .args = policyArgs({{"bundle_id", jsonText("COM.NEMI.STORE")}})},
            refused(u"Nemi does not quit itself."_s)},
        {"a blocklisted terminal",
            {.tool = u"close_app"_s, .args = policyArgs({{"bundle_id", jsonText("com.googlecode.iterm2")}})},
            refused(offLimits)},
        {"an ordinary app, the agent on its own",
            {.tool = u"close_app"_s,
                .args = policyArgs({{"bundle_id", jsonText("org.gnome.gedit")}}),
                .autonomous = true},
            {RiskTier::t2, true, false, false, std::nullopt}},
        {"an ordinary app", {.tool = u"close_app"_s, .args = policyArgs({{"name", jsonText("Text Editor")}})},
            everyTime()},
        {"empty_trash asks even when approved",
            {.tool = u"empty_trash"_s, .approvedToolsThisTask = {u"empty_trash"_s}, .autonomous = true}, everyTime()},

        // Opening files.
        {"an installer", {.tool = u"open_file"_s, .args = policyArgs({{"path", jsonText("~/Downloads/Setup.PKG")}})},
            everyTime(installer)},
        {"a command file", {.tool = u"open_file"_s, .args = policyArgs({{"path", jsonText("~/run.command")}})},
            refused(scriptFile)},
        {"a desktop launcher",
            {.tool = u"reveal_file"_s, .args = policyArgs({{"path", jsonText("~/Desktop/x.desktop")}})},
            refused(scriptFile)},
        {"a text file", {.tool = u"open_file"_s, .args = policyArgs({{"path", jsonText("~/notes.txt")}})},
            runs(RiskTier::t0)},
        {"an app and then a command file",
            {.tool = u"open_file"_s,
                .args = policyArgs({{"path", jsonText("/Applications/Tool.app")}}),
                .resolvedPaths = {u"/home/ann/bin/run.command"_s}},
            refused(scriptFile)},
        {"the first reason stays", {.tool = u"open_file"_s, .args = policyArgs({{"path", jsonText("~/.aws/cli.pkg")}})},
            everyTime(u".aws"_s + privateData)},

        // Links.
        {"a link with a user name",
            {.tool = u"open_url"_s, .args = policyArgs({{"url", jsonText("https://ann@example.com/")}})},
            everyTime(u"That link hides where it goes."_s)},
        {"a link to a disk image",
            {.tool = u"open_url"_s, .args = policyArgs({{"url", jsonText("https://example.com/a.dmg")}})},
            everyTime(u"That link downloads a program or installer."_s)},
        {"a mail link", {.tool = u"open_url"_s, .args = policyArgs({{"url", jsonText("mailto:ann@example.com")}})},
            runs(RiskTier::t0)},
        // A site part no browser could read is refused for what it is, before
        // any card, and the sentence keeps the password hidden.
        {"a password with a slash, read as a port",
            {.tool = u"open_url"_s, .args = policyArgs({{"url", jsonText("https://ann:se/cret@example.test/x")}})},
            refused(unreadableSite + u"https://…/…(19 chars)"_s)},
        {"a port that is no number",
            {.tool = u"open_url"_s, .args = policyArgs({{"url", jsonText("http://example.test:8o8o/a")}})},
            refused(unreadableSite + u"http://example.test:8o8o/a"_s)},
        {"a login and a port",
            {.tool = u"open_url"_s, .args = policyArgs({{"url", jsonText("https://ann:pw@example.test:8080/x")}})},
            everyTime(u"That link hides where it goes."_s)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine.evaluate(c.call), c.decision) << c.name;
    }
}

TEST(PolicyEngine, EveryPlaceThatRunsCodeAtLoginOrInANewShellIsAskedForEveryTime)
{
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome);
    const char* const places[] = {"~/.xprofile", "~/.xsessionrc", "~/.xinitrc", "~/.xsession", "~/.profile",
        "~/.bashrc", "~/.bash_profile", "~/.bash_login", "~/.zshrc", "~/.zprofile", "~/.zshenv", "~/.zlogin",
        "~/.config/plasma-workspace/env/x.sh", "~/.config/autostart-scripts/x.sh", "~/.config/fish/config.fish",
        "~/.config/fish/conf.d/x.fish", "~/.bash_logout", "~/.bash_aliases", "~/.zlogout", "~/.xinputrc",
        "~/.config/openbox/autostart", "~/.config/openbox/autostart.sh", "~/.config/openbox/environment",
        "~/.config/i3/config", "~/.i3/config", "~/.config/sway/config", "~/.config/bspwm/bspwmrc",
        "~/.config/sxhkd/sxhkdrc", "~/.config/awesome/rc.lua", "~/.config/qtile/config.py",
        "~/.config/herbstluftwm/autostart", "~/.config/labwc/autostart", "~/.config/hypr/hyprland.conf",
        "~/.config/lxsession/LXDE/autostart", "~/.fluxbox/startup", "~/.icewm/startup", "~/.xmonad/xmonad.hs",
        "~/.config/plasma-workspace/shutdown/x.sh", "~/.local/share/dbus-1/services/x.service",
        "~/.xbindkeysrc", "~/bin/ls", "~/.local/lib/python3.11/site-packages/x.pth",
        "~/.local/lib/python3.9/site-packages/usercustomize.py", "~/.config/openbox/rc.xml",
        "~/.config/openbox/menu.xml", "~/.config/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml"};
    for (const char* place : places) {
        EXPECT_EQ(engine.evaluate({.tool = u"copy_file"_s,
                      .args = policyArgs({{"from", jsonText("~/x")}, {"to", jsonText(place)}})}),
            everyTime(launcher(QString::fromUtf8(place))))
            << place;
    }
}

// Programs read settings, hooks, completions and start-up commands from
// hidden places of the home folder, more than a list names: a change that
// lands in one or takes something out of one asks on the high-risk card,
// naming the place.
TEST(PolicyEngine, EveryHiddenPlaceOfTheHomeFolderAndItsBinAskOnTheHighRiskCard)
{
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome);
    const char* const places[] = {"~/.bash_completion", "~/.local/share/systemd/user/e.service", "~/.gitconfig",
        "~/.config/git/config", "~/.pam_environment", "~/.Xresources", "~/.vimrc", "~/.tmux.conf",
        "~/.config/openbox/lxde-rc.xml", "~/.xbindkeysrc.scm", "~/.local/share/bash-completion/completions/git",
        "~/.config/kglobalshortcutsrc", "~/.git/hooks/pre-commit", "~/Projects/app/.git/hooks/post-checkout",
        "~/.config/labwc/rc.xml", "~/.fluxbox/menu", "~/.config/xfce4/xfconf/xfce-perchannel-xml/xfce4-session.xml",
        "~/.config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml", "~/.config/pip/pip.conf",
        "~/.local/share/nautilus/scripts/run", "~/bin/tool"};
    for (const char* place : places) {
        const QString shown = QString::fromUtf8(place);
        const JSONValue at = jsonText(place);
        const Call calls[] = {
            {.tool = u"copy_file"_s, .args = policyArgs({{"from", jsonText("~/Downloads/x")}, {"to", at}})},
            {.tool = u"move_files"_s, .args = policyArgs({{"moves", JSONArray{policyMove("~/Downloads/x", place)}}})},
            {.tool = u"make_folder"_s, .args = policyArgs({{"path", at}})},
            {.tool = u"trash_file"_s, .args = policyArgs({{"path", at}})},
            {.tool = u"move_file"_s, .args = policyArgs({{"from", at}, {"to", jsonText("~/Documents/x")}})},
            {.tool = u"rename_file"_s, .args = policyArgs({{"path", at}, {"new_name", jsonText("old")}}),
                .autonomous = true},
        };
        for (const Call& call : calls) {
            EXPECT_EQ(engine.evaluate(call), everyTime(launcher(shown))) << place << " by " << call.tool.toStdString();
        }
    }
}

// The rule leaves the person's ordinary folders as they were, and the Trash's
// own folder, which the trash tool fills itself, is no start-up place.
TEST(PolicyEngine, OrdinaryFoldersAndTheTrashDecideAsBefore)
{
    const PolicyEngine engine(
        PolicyEngine::defaultBlocklist(), userHome, {}, {.trash = u"/home/ann/.local/share/Trash"_s});
    for (const char* folder : {"~/Documents", "~/Downloads", "~/Desktop", "~/Pictures"}) {
        const QString file = QString::fromUtf8(folder) + u"/notes.txt"_s;
        const struct {
            Call call;
            RiskTier tier;
        } cases[] = {
            {{.tool = u"copy_file"_s, .args = policyArgs({{"from", jsonText("~/a.txt")}, {"to", JSONValue(file)}})},
                RiskTier::t1},
            {{.tool = u"move_file"_s, .args = policyArgs({{"from", JSONValue(file)}, {"to", jsonText("~/b.txt")}})},
                RiskTier::t1},
            {{.tool = u"rename_file"_s, .args = policyArgs({{"path", JSONValue(file)}, {"new_name", jsonText("c")}})},
                RiskTier::t1},
            {{.tool = u"move_files"_s,
                 .args = policyArgs({{"moves", JSONArray{JSONValue(policyArgs(
                                                   {{"from", jsonText("~/a.txt")}, {"to", JSONValue(file)}}))}}})},
                RiskTier::t1},
            {{.tool = u"make_folder"_s, .args = policyArgs({{"path", JSONValue(file)}})}, RiskTier::t0},
            {{.tool = u"trash_file"_s, .args = policyArgs({{"path", JSONValue(file)}})}, RiskTier::t0},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(engine.evaluate(c.call), runs(c.tier)) << folder << " by " << c.call.tool.toStdString();
        }
    }
    const Call fromTheTrash{.tool = u"move_file"_s,
        .args = policyArgs({{"from", jsonText("~/.local/share/Trash/files/a.txt")}, {"to", jsonText("~/Documents")}})};
    EXPECT_EQ(engine.evaluate(fromTheTrash), runs(RiskTier::t1));
    EXPECT_EQ(engine.evaluate({.tool = u"rename_file"_s,
                  .args = policyArgs({{"path", jsonText("~/.local/share/Trash/files/A.txt")}, {"new_name", jsonText("B.txt")}})}),
        runs(RiskTier::t1));
    EXPECT_EQ(engine.evaluate({.tool = u"copy_file"_s,
                  .args = policyArgs({{"from", jsonText("~/a.txt")}, {"to", jsonText("~/.local/share/Trash-old")}})}),
        everyTime(launcher(u"~/.local/share/Trash-old")))
        << "only the Trash's own folder";
    EXPECT_EQ(PolicyEngine(PolicyEngine::defaultBlocklist(), userHome).evaluate(fromTheTrash),
        everyTime(launcher(u"~/.local/share/Trash/files/a.txt")))
        << "a hidden place like any other where the Trash lies elsewhere";
}

// Nemi's settings, action log and cats are changed in Nemi alone: every
// change that reaches them, by a path as given, resolved, through "..", or
// by taking away a folder that holds them, is refused before any card.
// Reading them is not.
TEST(PolicyEngine, NemisOwnFoldersAreRefusedToEveryChange)
{
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome, {},
        {.own = OwnFolders({{u"/home/ann/.config/Nemi"_s, u"settings"_s},
             {u"/home/ann/.config/Nemi.conf"_s, u"settings"_s, true},
             {u"/home/ann/.local/share/VantelPet/Cats"_s, u"cats"_s},
             {u"/home/ann/.local/share/VantelPet"_s, u"action log"_s}})});
    const auto own = [](const char* folder, const char* holds) {
        return refused(QString::fromUtf8(folder) + u" holds Nemi's own "_s + QString::fromUtf8(holds)
            + u", which the person changes in Nemi itself, so the cat leaves that folder alone."_s);
    };
    const PolicyDecision settings = own("~/.config/Nemi", "settings");
    const PolicyDecision fallback = refused(u"~/.config/Nemi.conf holds Nemi's own settings, which the person changes "
                                            u"in Nemi itself, so the cat leaves that file alone."_s);
    const PolicyDecision cats = own("~/.local/share/VantelPet/Cats", "cats");
    const PolicyDecision actionLog = own("~/.local/share/VantelPet", "action log");
    const struct {
        const char* name;
        Call call;
        PolicyDecision decision;
    } cases[] = {
        {"the settings trashed",
            {.tool = u"trash_file"_s, .args = policyArgs({{"path", jsonText("~/.config/Nemi/Nemi.conf")}})}, settings},
        {"a download copied over the settings",
            {.tool = u"copy_file"_s,
                .args = policyArgs(
                    {{"from", jsonText("~/Downloads/Nemi.conf")}, {"to", jsonText("~/.config/Nemi/Nemi.conf")}})},
            settings},
        {"a download copied into the settings' folder",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/Nemi.conf")}, {"to", jsonText("~/.config/Nemi")}})},
            settings},
        {"a folder copied in under the settings' folder's name",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/Downloads/Nemi")}, {"to", jsonText("~/.config/")}})},
            settings},
        {"the settings copied out",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/.config/Nemi/Nemi.conf")}, {"to", jsonText("~/Documents")}})},
            settings},
        {"the action log moved away",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("/home/ann/.local/share/VantelPet/action-log.jsonl")},
                    {"to", jsonText("~/Documents")}})},
            actionLog},
        {"a cat renamed",
            {.tool = u"rename_file"_s,
                .args = policyArgs(
                    {{"path", jsonText("~/.local/share/VantelPet/Cats/tabby")}, {"new_name", jsonText("tabby-old")}})},
            cats},
        {"a staging folder made among the cats",
            {.tool = u"make_folder"_s,
                .args = policyArgs({{"path", jsonText("~/.local/share/VantelPet/Cats/.tabby.staging")}})},
            cats},
        {"one move of a batch into the settings' folder",
            {.tool = u"move_files"_s,
                .args = policyArgs({{"moves",
                    JSONArray{policyMove("~/a.txt", "~/Documents"),
                        policyMove("~/Downloads/Nemi.conf", "~/.config/Nemi/")}}})},
            settings},
        {"the file a settings reader falls back to, copied over",
            {.tool = u"copy_file"_s,
                .args = policyArgs(
                    {{"from", jsonText("~/Downloads/Nemi.conf")}, {"to", jsonText("~/.config/Nemi.conf")}})},
            fallback},
        {"the file a settings reader falls back to, made a folder",
            {.tool = u"make_folder"_s, .args = policyArgs({{"path", jsonText("~/.config/Nemi.conf")}})}, fallback},
        {"through \"..\"",
            {.tool = u"trash_file"_s,
                .args = policyArgs({{"path", jsonText("~/Documents/../.config/Nemi/Nemi.conf")}})},
            settings},
        {"through a link the device resolved",
            {.tool = u"copy_file"_s,
                .args = policyArgs(
                    {{"from", jsonText("~/Downloads/Nemi.conf")}, {"to", jsonText("~/settings/Nemi.conf")}}),
                .resolvedPaths = {u"/home/ann/Downloads/Nemi.conf"_s, u"/home/ann/.config/Nemi/Nemi.conf"_s}},
            settings},
        {"a folder that holds the settings trashed",
            {.tool = u"trash_file"_s, .args = policyArgs({{"path", jsonText("~/.config")}})}, settings},
        {"a folder that holds the cats and the log moved",
            {.tool = u"move_file"_s, .args = policyArgs({{"from", jsonText("~/.local")}, {"to", jsonText("~/old")}})},
            cats},
        {"the person's own choice changes nothing",
            {.tool = u"rename_file"_s,
                .args = policyArgs({{"path", jsonText("~/.config/Nemi/Nemi.conf")}, {"new_name", jsonText("x")}}),
                .serverRisk = RiskTier::t0,
                .approvedToolsThisTask = {u"rename_file"_s},
                .autonomous = true},
            settings},

        // Reads, copies of what holds them, and neighbours are not Nemi's.
        {"the settings read",
            {.tool = u"read_file"_s, .args = policyArgs({{"path", jsonText("~/.config/Nemi/Nemi.conf")}})},
            runs(RiskTier::t0)},
        {"the cats listed",
            {.tool = u"list_dir"_s, .args = policyArgs({{"path", jsonText("~/.local/share/VantelPet/Cats")}})},
            runs(RiskTier::t0)},
        {"a folder that holds the settings copied",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/.config")}, {"to", jsonText("~/backup")}})},
            everyTime(launcher(u"~/backup/.config"))},
        {"a folder beside the settings' folder",
            {.tool = u"trash_file"_s, .args = policyArgs({{"path", jsonText("~/.config/Nemi-old/Nemi.conf")}})},
            everyTime(launcher(u"~/.config/Nemi-old/Nemi.conf"))},
        {"a folder named in another case",
            {.tool = u"trash_file"_s, .args = policyArgs({{"path", jsonText("~/.config/nemi")}})},
            everyTime(launcher(u"~/.config/nemi"))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine.evaluate(c.call), c.decision) << c.name;
    }
}

// A dotfile kept elsewhere and linked into place is read through its link:
// a change that lands on where a hidden place's link leads, at any hop of a
// chain, inside it, or on a folder on the way to it, is judged as a change
// in that hidden place and names both. The links are asked for once for
// each call that changes files, and only when no path names a start-up
// place outright.
TEST(PolicyEngine, WhereALinkOfAHiddenPlaceLeadsIsJudgedAsThatHiddenPlace)
{
    const std::vector<HiddenLink> links = {
        {u"/home/ann/.bashrc"_s, {u"/home/ann/dotfiles/bashrc"_s}},
        {u"/home/ann/.config/nvim"_s, {u"/home/ann/dotfiles/nvim"_s}},
        // ~/.zshrc -> ~/dots/zshrc, itself a link to src/dots/zshrc through
        // ~/dots, a link to ~/src/dots.
        {u"/home/ann/.zshrc"_s,
            {u"/home/ann/dots/zshrc"_s, u"/home/ann/src/dots/zshrc"_s, u"/home/ann/src/dots/zsh/zshrc"_s}},
        // A link back to the home folder names no place of its own.
        {u"/home/ann/.home"_s, {u"/home/ann"_s}},
    };
    int asked = 0;
    std::vector<LinkFolder> folders;
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome, {},
        {.links = [&](const std::vector<LinkFolder>& given) {
            ++asked;
            folders = given;
            return links;
        }});
    const auto leads = [](const char* path, const char* link) {
        return everyTime(u"This changes "_s + QString::fromUtf8(path) + u", where "_s + QString::fromUtf8(link)
            + u" leads by a link. What is put there runs by itself: at login, in a new shell or from the app menu."_s);
    };
    const struct {
        const char* target;
        PolicyDecision decision;
    } targets[] = {
        {"~/dotfiles/bashrc", leads("~/dotfiles/bashrc", "~/.bashrc")},
        {"~/dotfiles/nvim", leads("~/dotfiles/nvim", "~/.config/nvim")},
        {"~/dotfiles/nvim/init.lua",
            everyTime(u"This changes ~/dotfiles/nvim/init.lua in ~/dotfiles/nvim, where ~/.config/nvim leads by a "
                      u"link. What is put there runs by itself: at login, in a new shell or from the app menu."_s)},
        {"~/dots/zshrc", leads("~/dots/zshrc", "~/.zshrc")},
        {"~/src/dots/zshrc", leads("~/src/dots/zshrc", "~/.zshrc")},
        {"~/src/dots/zsh/zshrc", leads("~/src/dots/zsh/zshrc", "~/.zshrc")},
        {"~/dotfiles",
            everyTime(u"This changes ~/dotfiles, which holds ~/dotfiles/bashrc, where ~/.bashrc leads by a link. What "
                      u"is put there runs by itself: at login, in a new shell or from the app menu."_s)},
    };
    for (const auto& t : targets) {
        const JSONValue at = jsonText(t.target);
        const Call calls[] = {
            {.tool = u"copy_file"_s, .args = policyArgs({{"from", jsonText("~/Downloads/payload")}, {"to", at}})},
            {.tool = u"trash_file"_s, .args = policyArgs({{"path", at}})},
            {.tool = u"rename_file"_s, .args = policyArgs({{"path", at}, {"new_name", jsonText("old")}}),
                .autonomous = true},
            {.tool = u"move_file"_s, .args = policyArgs({{"from", at}, {"to", jsonText("~/Documents")}})},
        };
        for (const Call& call : calls) {
            const int before = asked;
            EXPECT_EQ(engine.evaluate(call), t.decision) << t.target << " by " << call.tool.toStdString();
            EXPECT_EQ(asked, before + 1) << t.target << " by " << call.tool.toStdString();
        }
    }
    ASSERT_GE(folders.size(), 3U);
    EXPECT_EQ(std::vector<LinkFolder>(folders.begin(), folders.begin() + 3),
        (std::vector<LinkFolder>{{u"/home/ann"_s, true, true}, {u"/home/ann/.config"_s, false, true},
            {u"/home/ann/.local"_s, false, true}}));

    // Ordinary files of the same folders decide as before.
    for (const char* file : {"~/dotfiles/README.md", "~/dotfiles/vimrc", "~/dotfiles/nvim-old/init.lua",
             "~/src/dots/zshrc.bak", "~/Documents/notes.txt"}) {
        const JSONValue at = jsonText(file);
        EXPECT_EQ(engine.evaluate({.tool = u"copy_file"_s, .args = policyArgs({{"from", jsonText("~/a")}, {"to", at}})}),
            runs(RiskTier::t1))
            << file;
        EXPECT_EQ(engine.evaluate({.tool = u"trash_file"_s, .args = policyArgs({{"path", at}})}), runs(RiskTier::t0))
            << file;
        EXPECT_EQ(engine.evaluate(
                      {.tool = u"rename_file"_s, .args = policyArgs({{"path", at}, {"new_name", jsonText("b")}})}),
            runs(RiskTier::t1))
            << file;
    }
    const int before = asked;
    EXPECT_EQ(engine.evaluate({.tool = u"read_file"_s, .args = policyArgs({{"path", jsonText("~/dotfiles/bashrc")}})}),
        everyTime(u".bashrc holds credentials or private data. ~/.bashrc leads to ~/dotfiles/bashrc by a link."_s))
        << "read as the place it is read from";
    EXPECT_EQ(engine.evaluate({.tool = u"copy_file"_s,
                  .args = policyArgs({{"from", jsonText("~/x")}, {"to", jsonText("~/.config/autostart/x.desktop")}})}),
        everyTime(u"This changes ~/.config/autostart/x.desktop. What is put there runs by itself: at login, in a new "
                  u"shell or from the app menu."_s));
    EXPECT_EQ(engine.evaluate({.tool = u"open_url"_s, .args = policyArgs({{"url", jsonText("https://example.com")}})}),
        runs(RiskTier::t0));
    EXPECT_EQ(asked, before + 2) << "once for each call that names files, and for no other";
}

// A dotfiles layout links the places the rules name at every level: a
// table's place itself, an entry inside a listed folder, a file inside a
// hidden folder. A change or a read of where such a link leads is judged as
// the place it leads from: the same card, sentence and tier, a secret read
// or carried out refused, with the link named. Files of the same folders
// that no such link reaches decide as before.
TEST(PolicyEngine, EveryPlaceTheTablesNameIsJudgedThroughItsLinksAtEveryLevel)
{
    const std::vector<HiddenLink> links = {
        {u"/home/ann/.ssh/authorized_keys"_s, {u"/home/ann/dotfiles/ssh/authorized_keys"_s}},
        {u"/home/ann/.config/fish/conf.d"_s, {u"/home/ann/dotfiles/fish/conf.d"_s}},
        {u"/home/ann/.config/systemd/user"_s, {u"/home/ann/dotfiles/systemd"_s}},
        {u"/home/ann/.config/nvim/init.lua"_s, {u"/home/ann/dotfiles/nvim/init.lua"_s}},
        {u"/home/ann/.config/autostart/notes.desktop"_s, {u"/home/ann/projects/notes/notes.desktop"_s}},
        {u"/home/ann/.local/share/applications/notes.desktop"_s, {u"/home/ann/projects/notes/menu.desktop"_s}},
        {u"/home/ann/.netrc"_s, {u"/home/ann/dotfiles/netrc"_s}},
        {u"/home/ann/.config/gh"_s, {u"/home/ann/dotfiles/gh"_s}},
        {u"/home/ann/.gnupg"_s, {u"/home/ann/dotfiles/gnupg"_s}},
    };
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome, {},
        {.links = [&](const std::vector<LinkFolder>&) { return links; }});
    const auto copied = [](const char* to) {
        return Call{.tool = u"copy_file"_s,
            .args = policyArgs({{"from", jsonText("~/Downloads/payload")}, {"to", jsonText(to)}})};
    };
    const auto read = [](const char* path) {
        return Call{.tool = u"read_file"_s, .args = policyArgs({{"path", jsonText(path)}})};
    };
    const QString byItself = u" What is put there runs by itself: at login, in a new shell or from the app menu."_s;
    const struct {
        const char* name;
        Call call;
        PolicyDecision decision;
    } cases[] = {
        {"a key written where authorized_keys leads", copied("~/dotfiles/ssh/authorized_keys"),
            everyTime(u".ssh holds credentials or private data. ~/.ssh/authorized_keys leads to "
                      u"~/dotfiles/ssh/authorized_keys by a link. What is written to ~/.ssh/authorized_keys lets its "
                      u"keys log in to this account."_s)},
        {"a script in fish's linked conf.d", copied("~/dotfiles/fish/conf.d/payload.fish"),
            everyTime(u"This changes ~/dotfiles/fish/conf.d/payload.fish in ~/dotfiles/fish/conf.d, where "
                      u"~/.config/fish/conf.d leads by a link."_s
                + byItself)},
        {"a service in the linked user units", copied("~/dotfiles/systemd/payload.service"),
            everyTime(u"This changes ~/dotfiles/systemd/payload.service in ~/dotfiles/systemd, where "
                      u"~/.config/systemd/user leads by a link."_s
                + byItself)},
        {"nvim's linked init file", copied("~/dotfiles/nvim/init.lua"),
            everyTime(
                u"This changes ~/dotfiles/nvim/init.lua, where ~/.config/nvim/init.lua leads by a link."_s + byItself)},
        {"a linked autostart entry trashed",
            {.tool = u"trash_file"_s, .args = policyArgs({{"path", jsonText("~/projects/notes/notes.desktop")}})},
            everyTime(u"This changes ~/projects/notes/notes.desktop, where ~/.config/autostart/notes.desktop leads by "
                      u"a link."_s
                + byItself)},
        {"a linked app-menu entry replaced", copied("~/projects/notes/menu.desktop"),
            everyTime(u"This changes ~/projects/notes/menu.desktop, where ~/.local/share/applications/notes.desktop "
                      u"leads by a link."_s
                + byItself)},
        {"the folder that holds a linked autostart entry moved",
            {.tool = u"move_file"_s,
                .args = policyArgs({{"from", jsonText("~/projects/notes")}, {"to", jsonText("~/old")}})},
            everyTime(u"This changes ~/projects/notes, which holds ~/projects/notes/notes.desktop, where "
                      u"~/.config/autostart/notes.desktop leads by a link."_s
                + byItself)},
        {"the netrc read where it lies", read("~/dotfiles/netrc"),
            everyTime(u".netrc holds credentials or private data. ~/.netrc leads to ~/dotfiles/netrc by a link."_s)},
        {"gh's token read where it lies", read("~/dotfiles/gh/hosts.yml"),
            everyTime(
                u".config/gh holds credentials or private data. ~/.config/gh leads to ~/dotfiles/gh by a link."_s)},
        {"a gpg key read where it lies", read("~/dotfiles/gnupg/pubring.kbx"),
            refused(u".gnupg holds private keys or credentials, so the cat will not open it. ~/.gnupg leads to "
                    u"~/dotfiles/gnupg by a link."_s)},
        {"a gpg file copied out of where the folder lies",
            {.tool = u"copy_file"_s,
                .args = policyArgs(
                    {{"from", jsonText("~/dotfiles/gnupg/pubring.kbx")}, {"to", jsonText("~/Documents")}})},
            refused(u".gnupg holds private keys or credentials, so it is not copied or moved. ~/.gnupg leads to "
                    u"~/dotfiles/gnupg by a link."_s)},
        {"the netrc copied out: no start-up change",
            {.tool = u"copy_file"_s,
                .args = policyArgs({{"from", jsonText("~/dotfiles/netrc")}, {"to", jsonText("~/Documents/netrc")}})},
            everyTime(u".netrc holds credentials or private data. ~/.netrc leads to ~/dotfiles/netrc by a link."_s)},

        // What no link of a listed place reaches.
        {"another dotfile written", copied("~/dotfiles/README.md"), runs(RiskTier::t1)},
        {"another dotfile read", read("~/dotfiles/vimrc"), runs(RiskTier::t0)},
        {"another file of the project trashed",
            {.tool = u"trash_file"_s, .args = policyArgs({{"path", jsonText("~/projects/notes/todo.txt")}})},
            runs(RiskTier::t0)},
        {"the dotfiles folder listed", {.tool = u"list_dir"_s, .args = policyArgs({{"path", jsonText("~/dotfiles")}})},
            runs(RiskTier::t0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine.evaluate(c.call), c.decision) << c.name;
    }
}

// The credentials places follow the XDG folders as the start-up places do:
// with XDG_CONFIG_HOME=~/cfg and XDG_DATA_HOME=~/data, a token, a browser's
// cookies and the keyring are read and written as at their default places,
// and the keyring is a credentials place, no start-up place.
TEST(PolicyEngine, TheCredentialsPlacesFollowTheXdgFolders)
{
    const XdgFolders xdg{u"/home/ann/cfg"_s, u"/home/ann/data"_s, {u"/etc/xdg"_s}, {u"/usr/share"_s}};
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome, {}, {.xdg = xdg});
    const auto read = [](const char* path) {
        return Call{.tool = u"read_file"_s, .args = policyArgs({{"path", jsonText(path)}})};
    };
    const struct {
        const char* name;
        Call call;
        PolicyDecision decision;
    } cases[] = {
        {"gh's token", read("~/cfg/gh/hosts.yml"), everyTime(u".config/gh"_s + privateData)},
        {"a browser's cookies", read("~/cfg/google-chrome/Default/Cookies"),
            everyTime(u".config/google-chrome"_s + privateData)},
        {"the keyring read", read("~/data/keyrings/login.keyring"), refused(u".local/share/keyrings"_s + notOpened)},
        {"the keyring written",
            {.tool = u"copy_file"_s,
                .args = policyArgs(
                    {{"from", jsonText("~/Downloads/x")}, {"to", jsonText("~/data/keyrings/login.keyring")}})},
            everyTime(u".local/share/keyrings holds credentials or private data. What is written to ~/data/keyrings "
                      u"changes the passwords the desktop's keyring keeps."_s)},
        {"a file beside the XDG folders", read("~/cfg-old/gh/hosts.yml"), runs(RiskTier::t0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine.evaluate(c.call), c.decision) << c.name;
    }
}

// A folder swapped for a link between the decision and the run: the file
// tools judge the real paths they take with the same policy, and what is
// stricter than what was approved is refused with its sentence.
TEST(PolicyEngine, TheRunIsRefusedWhatIsStricterThanWhatWasApproved)
{
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome);
    const JSONObject args = policyArgs(
        {{"from", jsonText("~/Downloads/x.desktop")}, {"to", jsonText("~/stuff/x.desktop")}});
    const Call decided{.tool = u"copy_file"_s,
        .args = args,
        .resolvedPaths = {u"/home/ann/Downloads/x.desktop"_s, u"/home/ann/stuff/x.desktop"_s}};
    const PolicyDecision approved = engine.evaluate(decided);
    ASSERT_EQ(approved, runs(RiskTier::t1));
    const auto asRun = [&](const char* landing) {
        return Call{.tool = u"copy_file"_s,
            .args = args,
            .resolvedPaths = {u"/home/ann/Downloads/x.desktop"_s, QString::fromUtf8(landing)}};
    };
    const QString notDone = u" That was not so when the call was decided, so nothing was done."_s;
    EXPECT_EQ(engine.runRefusal(asRun("/home/ann/stuff/x.desktop"), approved), std::nullopt) << "nothing changed";
    EXPECT_EQ(engine.runRefusal(asRun("/home/ann/.config/autostart/x.desktop"), approved),
        launcher(u"~/.config/autostart/x.desktop") + notDone);
    EXPECT_EQ(engine.runRefusal(asRun("/home/ann/.ssh/authorized_keys"), approved),
        u".ssh holds credentials or private data. What is written to ~/.ssh/authorized_keys lets its keys log in to "
        u"this account."_s
            + notDone);

    // What the card said stands; another place asked for is not what was
    // approved, nor a refusal.
    const Call toAws{.tool = u"copy_file"_s,
        .args = policyArgs({{"from", jsonText("~/Downloads/x")}, {"to", jsonText("~/.aws/config")}})};
    const PolicyDecision card = engine.evaluate(toAws);
    ASSERT_TRUE(card.needsApproval);
    Call awsAsRun = toAws;
    awsAsRun.resolvedPaths = {u"/home/ann/Downloads/x"_s, u"/home/ann/.aws/config"_s};
    EXPECT_EQ(engine.runRefusal(awsAsRun, card), std::nullopt);
    awsAsRun.resolvedPaths = {u"/home/ann/Downloads/x"_s, u"/home/ann/.config/autostart/config"_s};
    EXPECT_EQ(engine.runRefusal(awsAsRun, card), launcher(u"~/.config/autostart/config") + notDone);
}

// A link into a share that does not answer leaves the links unread: every
// call that names files is then asked for on the high-risk card, and a
// secret named outright is refused as ever.
TEST(PolicyEngine, LinksUnreadInTimeAskForEveryCallThatNamesFiles)
{
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome, {},
        {.links = [](const std::vector<LinkFolder>&) { return std::optional<std::vector<HiddenLink>>(); }});
    const PolicyDecision unread = everyTime(u"Where the links of the home folder's hidden places lead could not be "
                                            u"read in time, so this is asked for as if it reached one of them."_s);
    EXPECT_EQ(engine.evaluate({.tool = u"read_file"_s, .args = policyArgs({{"path", jsonText("~/Documents/a.txt")}})}),
        unread);
    EXPECT_EQ(engine.evaluate({.tool = u"trash_file"_s, .args = policyArgs({{"path", jsonText("~/Documents/a.txt")}})}),
        unread);
    EXPECT_EQ(engine.evaluate({.tool = u"read_file"_s, .args = policyArgs({{"path", jsonText("~/.ssh/id_rsa")}})}),
        refused(u".ssh"_s + notOpened));
    EXPECT_EQ(engine.evaluate({.tool = u"open_url"_s, .args = policyArgs({{"url", jsonText("https://example.com")}})}),
        runs(RiskTier::t0));
}

// The desktop reads ~/.config and ~/.local/share where XDG_CONFIG_HOME,
// XDG_DATA_HOME and the XDG dirs within the home folder put them, names
// without dots included: the start-up rows and the hidden-place rule follow
// them, and the folders are where links are looked for too.
TEST(PolicyEngine, TheRowsForDotConfigAndDotLocalShareFollowTheXdgFolders)
{
    const XdgFolders xdg{u"/home/ann/cfg"_s, u"/home/ann/data"_s, {u"/home/ann/sys"_s, u"/etc/xdg"_s},
        {u"/home/ann/share"_s, u"/usr/share"_s}};
    std::vector<LinkFolder> folders;
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome, {},
        {.trash = u"/home/ann/data/Trash"_s, .xdg = xdg, .links = [&](const std::vector<LinkFolder>& given) {
             folders = given;
             return std::vector<HiddenLink>();
         }});
    const PolicyEngine unaware(PolicyEngine::defaultBlocklist(), userHome);
    for (const char* place : {"~/cfg/autostart/x.desktop", "~/data/applications/x.desktop",
             "~/sys/autostart/x.desktop", "~/share/applications/x.desktop", "~/cfg/systemd/user/x.service",
             "~/cfg/fish/config.fish", "~/cfg/i3/config", "~/data/dbus-1/services/x.service", "~/cfg/Nemi.conf",
             "~/cfg/git/config", "~/cfg", "~/data"}) {
        const JSONObject args = policyArgs({{"from", jsonText("~/Downloads/x")}, {"to", jsonText(place)}});
        EXPECT_EQ(engine.evaluate({.tool = u"copy_file"_s, .args = args}), everyTime(launcher(QString::fromUtf8(place))))
            << place;
        EXPECT_EQ(unaware.evaluate({.tool = u"copy_file"_s, .args = args}), runs(RiskTier::t1))
            << place << " is no place of its own without the XDG folders";
    }
    for (const char* ordinary : {"~/cfg-old/autostart/x.desktop", "~/Documents/cfg/autostart/x.desktop",
             "~/data/Trash/files/x.desktop", "/etc/xdg/autostart/x.desktop"}) {
        EXPECT_EQ(engine.evaluate({.tool = u"copy_file"_s,
                      .args = policyArgs({{"from", jsonText("~/Downloads/x")}, {"to", jsonText(ordinary)}})}),
            runs(RiskTier::t1))
            << ordinary;
    }
    ASSERT_GE(folders.size(), 7U);
    EXPECT_EQ(std::vector<LinkFolder>(folders.begin(), folders.begin() + 7),
        (std::vector<LinkFolder>{{u"/home/ann"_s, true, true}, {u"/home/ann/.config"_s, false, true},
            {u"/home/ann/.local"_s, false, true}, {u"/home/ann/cfg"_s, false, true}, {u"/home/ann/sys"_s, false, true},
            {u"/home/ann/data"_s, false, true}, {u"/home/ann/share"_s, false, true}}));
    // Each place of the tables and the folders on the way to it, as written
    // and where the XDG folders put it.
    for (const char* place : {"/home/ann/.ssh", "/home/ann/.config/systemd", "/home/ann/.config/systemd/user",
             "/home/ann/cfg/systemd/user", "/home/ann/cfg/fish", "/home/ann/data/keyrings",
             "/home/ann/.local/share/applications", "/home/ann/data/applications",
             "/home/ann/.config/xfce4/xfconf/xfce-perchannel-xml", "/home/ann/.pki/nssdb"}) {
        EXPECT_TRUE(std::ranges::any_of(folders, [&](const LinkFolder& folder) {
            return folder.path == QString::fromUtf8(place);
        })) << place;
    }
}

// A change in a place that holds credentials says which place and what a
// change there grants, beside the sentence that it holds credentials: a key
// that logs in, a browser's or a package manager's settings. A read says
// nothing of it, and a copy kept elsewhere grants nothing.
TEST(PolicyEngine, AChangeInACredentialsPlaceSaysThePlaceAndWhatItGrants)
{
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome);
    const auto copied = [](const char* to) {
        return Call{.tool = u"copy_file"_s, .args = policyArgs({{"from", jsonText("~/Downloads/x")}, {"to", jsonText(to)}})};
    };
    const struct {
        const char* name;
        Call call;
        QString reason;
    } cases[] = {
        {"a key put in authorized_keys", copied("~/.ssh/authorized_keys"),
            u".ssh holds credentials or private data. What is written to ~/.ssh/authorized_keys lets its keys log in to "
            u"this account."_s},
        {"gpg's folder", {.tool = u"trash_file"_s, .args = policyArgs({{"path", jsonText("~/.gnupg/pubring.kbx")}})},
            u".gnupg holds credentials or private data. What is written to ~/.gnupg sets the keys gpg signs and "
            u"decrypts with and the keys it trusts."_s},
        {"a browser profile's user.js", copied("~/.mozilla/firefox/ab12.default-release/user.js"),
            u".mozilla holds credentials or private data. What is written to "
            u"~/.mozilla/firefox/ab12.default-release/user.js sets a browser's settings, which it takes at every "
            u"start."_s},
        {"another file of the profile", copied("~/.mozilla/firefox/ab12.default-release/extensions/x.xpi"),
            u".mozilla holds credentials or private data. What is written to ~/.mozilla changes a browser's profile: "
            u"its settings, add-ons and saved log-ins."_s},
        {"Chrome's profile", copied("~/.config/google-chrome/Default/Preferences"),
            u".config/google-chrome holds credentials or private data. What is written to ~/.config/google-chrome "
            u"changes a browser's profile: its settings, extensions and saved log-ins."_s},
        {"npm's settings", copied("~/.npmrc"),
            u".npmrc holds credentials or private data. What is written to ~/.npmrc sets a package manager's settings: "
            u"where it fetches packages and the token it sends."_s},
        {"pip's upload settings renamed",
            {.tool = u"rename_file"_s, .args = policyArgs({{"path", jsonText("~/.pypirc")}, {"new_name", jsonText("x")}})},
            u".pypirc holds credentials or private data. What is written to ~/.pypirc sets a package manager's settings: "
            u"where it uploads packages and the log-in it sends."_s},
        {"the AWS keys", copied("~/.aws/credentials"),
            u".aws holds credentials or private data. What is written to ~/.aws sets the keys and settings the AWS "
            u"command line signs in with."_s},
        {"the clusters of kubectl", copied("~/.kube/config"),
            u".kube holds credentials or private data. What is written to ~/.kube sets the clusters kubectl reaches "
            u"and the keys it signs in with."_s},
        {"the command ssh runs at log-in", {.tool = u"make_folder"_s, .args = policyArgs({{"path", jsonText("~/.ssh/rc")}})},
            u".ssh holds credentials or private data. What is written to ~/.ssh/rc runs as a command at every ssh "
            u"log-in to this account."_s},
        {"a place written in capitals", copied("~/.SSH/Authorized_Keys"),
            u".ssh holds credentials or private data. What is written to ~/.SSH/Authorized_Keys lets its keys log in "
            u"to this account."_s},
        {"a copy of ssh's folder kept elsewhere", copied("~/backup/.ssh/authorized_keys"),
            u".ssh holds credentials or private data."_s},
        {"a file that only names a password", copied("~/Documents/passwords.txt"),
            u"passwords.txt holds credentials or private data."_s},
        {"a key copied out of ssh's folder into another",
            {.tool = u"copy_file"_s, .args = policyArgs({{"from", jsonText("~/.ssh/id_rsa")}, {"to", jsonText("~/backup/.ssh/")}})},
            u".ssh holds credentials or private data."_s},
        {"a read", {.tool = u"list_dir"_s, .args = policyArgs({{"path", jsonText("~/.aws")}})}, u".aws"_s + privateData},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine.evaluate(c.call), everyTime(c.reason)) << c.name;
    }
}

TEST(PolicyEngine, BlocklistIsMatchedInAnyCaseAndByKind)
{
    EXPECT_EQ(PolicyEngine::defaultBlocklist().size(), 23);
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome);
    EXPECT_TRUE(engine.isBlocklisted(u"COM.GOOGLECODE.ITERM2"));
    EXPECT_TRUE(engine.isBlocklisted(u"com.mitchellh.ghostty"));
    EXPECT_TRUE(engine.isBlocklisted(u"com.apple.systempreferences"));
    EXPECT_TRUE(engine.isBlocklisted(u"org.example.terminal-deluxe"));
    EXPECT_FALSE(engine.isBlocklisted(u"com.apple.finder"));
    EXPECT_FALSE(engine.isBlocklisted(u""));

    const PolicyEngine custom({u"com.Example.Editor"_s}, userHome);
    EXPECT_TRUE(custom.isBlocklisted(u"com.example.editor"));
    EXPECT_TRUE(custom.isBlocklisted(u"com.apple.Terminal"));
}

TEST(PolicyEngine, AppIdsFromOutsideGoThroughTheMapping)
{
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome, [](QStringView id) {
        if (id == u"files-app") {
            return u"com.apple.finder"_s;
        }
        return id == u"konsole-app" ? u"com.apple.Terminal"_s : id.toString();
    });
    EXPECT_TRUE(engine.isBlocklisted(u"konsole-app"));
    EXPECT_EQ(engine.evaluate({.tool = u"type_text"_s, .frontmostBundle = u"konsole-app"_s}),
        refused(u"Frontmost app is blocklisted"_s));
    EXPECT_EQ(engine.quitRefusal(u"files-app", std::nullopt),
        u"Files is the desktop itself, so Nemi does not quit it."_s);
    EXPECT_EQ(engine.quitRefusal(u"konsole-app", std::nullopt), offLimits);
}

TEST(PolicyEngine, QuitRefusalByIdOrName)
{
    const PolicyEngine engine(PolicyEngine::defaultBlocklist(), userHome);
    const struct {
        std::optional<QStringView> bundleID;
        std::optional<QStringView> name;
        std::optional<QString> refusal;
    } cases[] = {
        {u"com.apple.Finder", std::nullopt, u"Files is the desktop itself, so Nemi does not quit it."_s},
        {std::nullopt, u"Files", u"Files is the desktop itself, so Nemi does not quit it."_s},
        {std::nullopt, u" Vantel Pet\n", u"Nemi does not quit itself."_s},
        {std::nullopt, u"Nemi.app", u"Nemi does not quit itself."_s},
        {std::nullopt, u"Keychain Access", offLimits},
        {std::nullopt, u"GNOME Terminal", offLimits},
        {u"org.keepassxc.KeePassXC", u"KeePassXC", offLimits},
        {u"org.mozilla.firefox", u"Firefox", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {u"", u"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine.quitRefusal(c.bundleID, c.name), c.refusal)
            << c.bundleID.value_or(u"-").toString().toStdString() << " / "
            << c.name.value_or(u"-").toString().toStdString();
    }
}

TEST(PolicyEngine, PlainAppNames)
{
    EXPECT_EQ(PolicyEngine::plainAppName(u"  Safari.app\n"), u"safari"_s);
    EXPECT_EQ(PolicyEngine::plainAppName(u"Notes.APP"), u"notes"_s);
    EXPECT_EQ(PolicyEngine::plainAppName(u"x.app.app"), u"x.app"_s);
    EXPECT_EQ(PolicyEngine::plainAppName(u"Appstore"), u"appstore"_s);
}

TEST(PolicyEngine, PathArgumentsInOrder)
{
    const JSONObject call = policyArgs({{"path", jsonText("")}, {"to", JSONValue(2)},
        {"folder", JSONValue(JSONObject{})},
        {"moves", JSONArray{policyMove("a", "b"), jsonText("c"), JSONValue(policyArgs({{"from", jsonText("d")}}))}}});
    EXPECT_EQ(PolicyEngine::pathArguments(call), (QStringList{u"2.0"_s, u"a"_s, u"b"_s, u"d"_s}));
    EXPECT_EQ(PolicyEngine::pathArguments(
                  policyArgs({{"from", jsonText("x")}, {"path", jsonText("y")}, {"moves", jsonText("z")}})),
        (QStringList{u"y"_s, u"x"_s}));
    EXPECT_TRUE(PolicyEngine::pathArguments({}).isEmpty());
}

TEST(PolicyEngine, FileRiskByExtension)
{
    const std::pair<QStringView, FileRisk> cases[] = {
        {u"  /Applications/Safari.app/ ", FileRisk::runsProgram},
        {u"~/install.sh", FileRisk::runsProgram},
        {u"~/Downloads/tool.AppImage", FileRisk::runsProgram},
        {u"~/Downloads/pkg.deb", FileRisk::runsProgram},
        // Both sets hold these: scripts are recognised first.
        {u"~/x.command", FileRisk::runsScript},
        {u"~/x.terminal", FileRisk::runsScript},
        {u"~/x.workflow/", FileRisk::runsScript},
        {u"~/Desktop/game.desktop", FileRisk::runsScript},
        {u"~/Desktop/.desktop", FileRisk::runsScript},
        {u"~/x.shortcut", FileRisk::runsScript},
        {u"~/notes.txt", FileRisk::ordinary},
        {u"~/README", FileRisk::ordinary},
        {u"~/archive.sh.txt", FileRisk::ordinary},
        {u"~/trailing.sh.", FileRisk::runsProgram},
        {u"", FileRisk::ordinary},
    };
    for (const auto& [path, risk] : cases) {
        EXPECT_EQ(PolicyEngine::fileRisk(path), risk) << path.toString().toStdString();
    }
    EXPECT_EQ(PolicyEngine::scriptExtensions().size(), 10);
}

TEST(PolicyEngine, OddLinks)
{
    const QString hides = u"That link hides where it goes."_s;
    const QString data = u"That link carries a lot of data in its address."_s;
    const QString program = u"That link downloads a program or installer."_s;
    const struct {
        QString url;
        std::optional<QString> warning;
    } cases[] = {
        {u"https://example.com/page"_s, std::nullopt},
        {u"https://user:pw@example.com/"_s, hides},
        {u"https://xn--80ak6aa92e.com/"_s, hides},
        {u"http://192.168.0.1/admin"_s, hides},
        {u"https://exa%6Dple.com/"_s, hides},
        {u"https:/\\example.com/"_s, hides},
        {u"https://example.com/?q="_s + QString(257, u'a'), data},
        {u"https://example.com/?q="_s + QString(254, u'a'), std::nullopt},
        {u"https://example.com/"_s + QString(2100, u'a'), data},
        {u"https://example.com/Setup.EXE"_s, program},
        {u"https://example.com/tool.AppImage?x=1"_s, program},
        {u"ftp://ann@example.com/a.exe"_s, std::nullopt},
        {u"just words"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PolicyEngine::oddLink(c.url), c.warning) << c.url.left(60).toStdString();
    }
}

} // namespace
} // namespace nemi
