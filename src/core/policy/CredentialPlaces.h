#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

namespace nemi {

// The home folder's places that hold credentials, one row per place, and
// what a change there grants whoever makes it: written there, a key logs in,
// a browser or a package manager takes other settings, a command line signs
// in elsewhere. The approval card says it beside the sentence that the place
// holds credentials, and the sensitive-path rules take the Linux places of
// their folders from here. Rows under .config and .local/share name those
// folders as the XDG variables put them. Pure and callable from any thread.
namespace CredentialPlaces {

// How the sensitive-path rules judge a place: reading it is refused
// (private keys, password stores), asked for every time wherever the folder
// stands in a path, or judged by its file name, which the name rules list.
enum class Holds {
    secrets,
    credentials,
    byName,
};

// A place: a folder or file of the home folder (components lower case, "/"
// between them), and what lies in it; with a name, only the file of that
// name below it. `grants` follows "What is written to PLACE". A copy kept
// elsewhere (~/backup/.ssh) grants nothing: only the place the program
// reads does.
struct Row {
    std::u16string_view folder;
    std::u16string_view name;
    Holds holds;
    std::u16string_view grants;
};

// The first row a path reaches is said, so a file's row comes before its
// folder's.
inline constexpr std::array<Row, 62> rows = {{
    {u".ssh/authorized_keys", u"", Holds::secrets, u"lets its keys log in to this account"},
    {u".ssh/authorized_keys2", u"", Holds::secrets, u"lets its keys log in to this account"},
    {u".ssh/rc", u"", Holds::secrets, u"runs as a command at every ssh log-in to this account"},
    {u".ssh/config", u"", Holds::secrets,
        u"sets how ssh logs in to other computers and the commands it runs to reach them"},
    {u".ssh", u"", Holds::secrets, u"sets the keys ssh logs in with and the computers it trusts"},
    {u".gnupg", u"", Holds::secrets, u"sets the keys gpg signs and decrypts with and the keys it trusts"},
    {u".password-store", u"", Holds::secrets, u"changes the passwords kept with pass"},
    {u".local/share/keyrings", u"", Holds::secrets, u"changes the passwords the desktop's keyring keeps"},
    {u".local/share/kwalletd", u"", Holds::secrets, u"changes the passwords KDE Wallet keeps"},
    {u".pki/nssdb", u"", Holds::secrets, u"sets the certificates and keys browsers trust"},
    {u".mozilla", u"user.js", Holds::credentials, u"sets a browser's settings, which it takes at every start"},
    {u".zen", u"user.js", Holds::credentials, u"sets a browser's settings, which it takes at every start"},
    {u".mozilla", u"", Holds::credentials, u"changes a browser's profile: its settings, add-ons and saved log-ins"},
    {u".zen", u"", Holds::credentials, u"changes a browser's profile: its settings, add-ons and saved log-ins"},
    {u".config/google-chrome", u"", Holds::credentials,
        u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/chromium", u"", Holds::credentials,
        u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/bravesoftware", u"", Holds::credentials,
        u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/microsoft-edge", u"", Holds::credentials,
        u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/vivaldi", u"", Holds::credentials,
        u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/opera", u"", Holds::credentials,
        u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".thunderbird", u"", Holds::credentials, u"changes a mail app's accounts, settings and add-ons"},
    {u".local/share/evolution", u"", Holds::credentials, u"changes a mail app's accounts and settings"},
    {u".config/slack", u"", Holds::credentials, u"changes a chat app's signed-in account and settings"},
    {u".config/signal", u"", Holds::credentials, u"changes a chat app's signed-in account and settings"},
    {u".config/discord", u"", Holds::credentials, u"changes a chat app's signed-in account and settings"},
    {u".local/share/telegramdesktop", u"", Holds::credentials, u"changes a chat app's signed-in account and settings"},
    {u".config/claude", u"", Holds::credentials, u"changes an assistant app's signed-in account and settings"},
    {u".config/1password", u"", Holds::credentials, u"changes a password manager's data and settings"},
    {u".config/bitwarden", u"", Holds::credentials, u"changes a password manager's data and settings"},
    {u".config/exodus", u"", Holds::credentials, u"changes a wallet's keys and settings"},
    {u".electrum", u"", Holds::credentials, u"changes a wallet's keys and settings"},
    {u".bitcoin", u"", Holds::credentials, u"changes a wallet's keys and settings"},
    {u".ethereum", u"", Holds::credentials, u"changes a wallet's keys and settings"},
    {u".aws", u"", Holds::credentials, u"sets the keys and settings the AWS command line signs in with"},
    {u".azure", u"", Holds::credentials, u"sets the log-in and settings of the Azure command line"},
    {u".config/gcloud", u"", Holds::credentials, u"sets the log-in and settings of the Google Cloud command line"},
    {u".oci", u"", Holds::credentials, u"sets the keys and settings of the Oracle Cloud command line"},
    {u".config/doctl", u"", Holds::credentials, u"sets the log-in of the DigitalOcean command line"},
    {u".config/heroku", u"", Holds::credentials, u"sets the log-in of the Heroku command line"},
    {u".kube", u"", Holds::credentials, u"sets the clusters kubectl reaches and the keys it signs in with"},
    {u".docker", u"", Holds::credentials, u"sets docker's registry log-ins and settings"},
    {u".dockercfg", u"", Holds::byName, u"sets docker's registry log-ins"},
    {u".config/gh", u"", Holds::credentials, u"sets the GitHub log-in and settings of its command line"},
    {u".config/hub", u"", Holds::credentials, u"sets the GitHub log-in of its command line"},
    {u".config/op", u"", Holds::credentials, u"sets the 1Password command line's settings"},
    {u".terraform.d", u"", Holds::credentials, u"sets Terraform's log-ins and plug-ins"},
    {u".config/rclone", u"", Holds::credentials, u"sets the cloud storage log-ins rclone uses"},
    {u".cargo/registry", u"", Holds::credentials, u"changes the package code cargo builds with"},
    {u".cargo/credentials.toml", u"", Holds::byName, u"sets the token cargo publishes with"},
    {u".cargo/credentials", u"", Holds::byName, u"sets the token cargo publishes with"},
    {u".npmrc", u"", Holds::byName,
        u"sets a package manager's settings: where it fetches packages and the token it sends"},
    {u".pypirc", u"", Holds::byName,
        u"sets a package manager's settings: where it uploads packages and the log-in it sends"},
    {u".gem/credentials", u"", Holds::byName, u"sets the key a package manager publishes with"},
    {u".gem-credentials", u"", Holds::byName, u"sets the key a package manager publishes with"},
    {u".netrc", u"", Holds::byName, u"sets the log-ins that curl, git and ftp send to servers"},
    {u".git-credentials", u"", Holds::byName, u"sets the passwords git sends to its servers"},
    {u".pgpass", u"", Holds::byName, u"sets the passwords PostgreSQL's programs log in with"},
    {u".my.cnf", u"", Holds::byName, u"sets the log-in and settings of MySQL's programs"},
    {u".vault-token", u"", Holds::byName, u"sets the token Vault's command line signs in with"},
    {u".s3cfg", u"", Holds::byName, u"sets the cloud storage log-in s3cmd uses"},
    {u".boto", u"", Holds::byName, u"sets the cloud log-ins boto uses"},
    {u".envrc", u"", Holds::byName, u"sets what direnv runs on entering its folder"},
}};

// The sentence of the first row the path (full, "~" or relative to the
// home folder) reaches: "What is written to PLACE GRANTS.", the place
// written as in the path with the home folder as "~". Nothing for a path
// no row reaches, and for one outside the home folder.
std::optional<QString> sentence(QStringView path, QStringView home);

} // namespace CredentialPlaces
} // namespace nemi
