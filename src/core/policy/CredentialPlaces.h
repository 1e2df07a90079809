#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

namespace nemi {

// What a change in a credentials place grants whoever makes it, one row per
// place: written there, a key logs in, a browser or a package manager takes
// other settings, a command line signs in elsewhere. The approval card says
// it beside the sentence that the place holds credentials. Pure and
// callable from any thread.
namespace CredentialPlaces {

// A place: a folder or file of the home folder (components lower case, "/"
// between them), and what lies in it; with a name, only the file of that
// name below it. `grants` follows "What is written to PLACE". A copy kept
// elsewhere (~/backup/.ssh) grants nothing: only the place the program
// reads does.
struct Row {
    std::u16string_view folder;
    std::u16string_view name;
    std::u16string_view grants;
};

// The first row a path reaches is said, so a file's row comes before its
// folder's.
inline constexpr std::array<Row, 62> rows = {{
    {u".ssh/authorized_keys", u"", u"lets its keys log in to this account"},
    {u".ssh/authorized_keys2", u"", u"lets its keys log in to this account"},
    {u".ssh/rc", u"", u"runs as a command at every ssh log-in to this account"},
    {u".ssh/config", u"", u"sets how ssh logs in to other computers and the commands it runs to reach them"},
    {u".ssh", u"", u"sets the keys ssh logs in with and the computers it trusts"},
    {u".gnupg", u"", u"sets the keys gpg signs and decrypts with and the keys it trusts"},
    {u".password-store", u"", u"changes the passwords kept with pass"},
    {u".local/share/keyrings", u"", u"changes the passwords the desktop's keyring keeps"},
    {u".local/share/kwalletd", u"", u"changes the passwords KDE Wallet keeps"},
    {u".pki/nssdb", u"", u"sets the certificates and keys browsers trust"},
    {u".mozilla", u"user.js", u"sets a browser's settings, which it takes at every start"},
    {u".zen", u"user.js", u"sets a browser's settings, which it takes at every start"},
    {u".mozilla", u"", u"changes a browser's profile: its settings, add-ons and saved log-ins"},
    {u".zen", u"", u"changes a browser's profile: its settings, add-ons and saved log-ins"},
    {u".config/google-chrome", u"", u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/chromium", u"", u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/bravesoftware", u"", u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/microsoft-edge", u"", u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/vivaldi", u"", u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".config/opera", u"", u"changes a browser's profile: its settings, extensions and saved log-ins"},
    {u".thunderbird", u"", u"changes a mail app's accounts, settings and add-ons"},
    {u".local/share/evolution", u"", u"changes a mail app's accounts and settings"},
    {u".config/slack", u"", u"changes a chat app's signed-in account and settings"},
    {u".config/signal", u"", u"changes a chat app's signed-in account and settings"},
    {u".config/discord", u"", u"changes a chat app's signed-in account and settings"},
    {u".local/share/telegramdesktop", u"", u"changes a chat app's signed-in account and settings"},
    {u".config/claude", u"", u"changes an assistant app's signed-in account and settings"},
    {u".config/1password", u"", u"changes a password manager's data and settings"},
    {u".config/bitwarden", u"", u"changes a password manager's data and settings"},
    {u".config/exodus", u"", u"changes a wallet's keys and settings"},
    {u".electrum", u"", u"changes a wallet's keys and settings"},
    {u".bitcoin", u"", u"changes a wallet's keys and settings"},
    {u".ethereum", u"", u"changes a wallet's keys and settings"},
    {u".aws", u"", u"sets the keys and settings the AWS command line signs in with"},
    {u".azure", u"", u"sets the log-in and settings of the Azure command line"},
    {u".config/gcloud", u"", u"sets the log-in and settings of the Google Cloud command line"},
    {u".oci", u"", u"sets the keys and settings of the Oracle Cloud command line"},
    {u".config/doctl", u"", u"sets the log-in of the DigitalOcean command line"},
    {u".config/heroku", u"", u"sets the log-in of the Heroku command line"},
    {u".kube", u"", u"sets the clusters kubectl reaches and the keys it signs in with"},
    {u".docker", u"", u"sets docker's registry log-ins and settings"},
    {u".dockercfg", u"", u"sets docker's registry log-ins"},
    {u".config/gh", u"", u"sets the GitHub log-in and settings of its command line"},
    {u".config/hub", u"", u"sets the GitHub log-in of its command line"},
    {u".config/op", u"", u"sets the 1Password command line's settings"},
    {u".terraform.d", u"", u"sets Terraform's log-ins and plug-ins"},
    {u".config/rclone", u"", u"sets the cloud storage log-ins rclone uses"},
    {u".cargo/registry", u"", u"changes the package code cargo builds with"},
    {u".cargo/credentials.toml", u"", u"sets the token cargo publishes with"},
    {u".cargo/credentials", u"", u"sets the token cargo publishes with"},
    {u".npmrc", u"", u"sets a package manager's settings: where it fetches packages and the token it sends"},
    {u".pypirc", u"", u"sets a package manager's settings: where it uploads packages and the log-in it sends"},
    {u".gem/credentials", u"", u"sets the key a package manager publishes with"},
    {u".gem-credentials", u"", u"sets the key a package manager publishes with"},
    {u".netrc", u"", u"sets the log-ins that curl, git and ftp send to servers"},
    {u".git-credentials", u"", u"sets the passwords git sends to its servers"},
    {u".pgpass", u"", u"sets the passwords PostgreSQL's programs log in with"},
    {u".my.cnf", u"", u"sets the log-in and settings of MySQL's programs"},
    {u".vault-token", u"", u"sets the token Vault's command line signs in with"},
    {u".s3cfg", u"", u"sets the cloud storage log-in s3cmd uses"},
    {u".boto", u"", u"sets the cloud log-ins boto uses"},
    {u".envrc", u"", u"sets what direnv runs on entering its folder"},
}};

// The sentence of the first row the path (full, "~" or relative to the
// home folder) reaches: "What is written to PLACE GRANTS.", the place
// written as in the path with the home folder as "~". Nothing for a path
// no row reaches, and for one outside the home folder.
std::optional<QString> sentence(QStringView path, QStringView home);

} // namespace CredentialPlaces
} // namespace nemi
