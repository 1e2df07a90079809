#include "core/policy/SensitivePath.h"

#include "core/policy/CredentialPlaces.h"

#include <gtest/gtest.h>

#include <span>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;

using S = PathSensitivity;

constexpr QStringView annHome = u"/home/ann";

TEST(SensitivePath, TablesHaveTheirSizes)
{
    namespace P = SensitivePath;
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {P::secretDirectories.size(), 4},
        {P::sensitiveDirectories.size(), 44},
        {P::secretNames.size(), 6},
        {P::privateKeyPrefixes.size(), 4},
        {P::secretExtensions.size(), 8},
        {P::sensitiveNames.size(), 32},
        {P::sensitiveExtensions.size(), 1},
        {P::envTemplates.size(), 5},
        {P::sensitiveWords.size(), 17},
        {P::sensitivePairs.size(), 7},
        {P::sensitiveStems.size(), 2},
    };
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        EXPECT_EQ(sizes[i].first, sizes[i].second) << i;
    }
}

TEST(SensitivePath, EveryTableEntryIsLowerCase)
{
    // Paths are lower-cased before they meet the tables, so an entry with a
    // capital letter could never match.
    namespace P = SensitivePath;
    const std::span<const std::u16string_view> rows[] = {P::secretDirectories, P::sensitiveDirectories, P::secretNames,
        P::privateKeyPrefixes, P::secretExtensions, P::sensitiveNames, P::sensitiveExtensions, P::envTemplates,
        P::sensitiveWords, P::sensitiveStems, P::linuxLauncherDirectories, P::linuxSessionFiles, P::linuxStartupFiles,
        P::linuxHomeLauncherDirectories, P::linuxUserSitePackages, P::pythonStartupExtensions, P::pythonStartupNames};
    for (const auto& row : rows) {
        for (const std::u16string_view entry : row) {
            const QString text = QStringView(entry).toString();
            EXPECT_EQ(text, text.toLower());
        }
    }
    for (const CredentialPlaces::Row& row : CredentialPlaces::rows) {
        const QString text = QStringView(row.folder).toString() + QStringView(row.name).toString();
        EXPECT_EQ(text, text.toLower());
    }
}

// The credentials places are listed once, with what a change there grants:
// what lies in each is judged as its row says, by its folder or by its
// name, and a change there says the row's grant.
TEST(SensitivePath, EveryCredentialsPlaceIsJudgedAsItsRowSays)
{
    using Holds = CredentialPlaces::Holds;
    for (const CredentialPlaces::Row& row : CredentialPlaces::rows) {
        const QString place = u"~/"_s + QStringView(row.folder).toString();
        const QString inside = row.holds == Holds::byName ? place
            : row.name.empty()                            ? place + u"/profile/settings"_s
                                                          : place + u"/profile/"_s + QStringView(row.name).toString();
        const S expected = row.holds == Holds::secrets ? S::secret : S::sensitive;
        EXPECT_EQ(SensitivePath::classify(inside, annHome), expected) << inside.toStdString();
        EXPECT_EQ(CredentialPlaces::sentence(inside, annHome),
            u"What is written to "_s + (row.name.empty() ? place : inside) + u' ' + QStringView(row.grants).toString()
                + u'.')
            << inside.toStdString();
    }
}

TEST(PathSensitivity, OrderedByRawValue)
{
    EXPECT_LT(S::none, S::sensitive);
    EXPECT_LT(S::sensitive, S::secret);
    EXPECT_EQ(pathSensitivity(2), S::secret);
    EXPECT_EQ(pathSensitivity(0), S::none);
    EXPECT_EQ(pathSensitivity(3), std::nullopt);
    EXPECT_EQ(pathSensitivity(-1), std::nullopt);
}

TEST(SensitivePath, ComponentsResolveHomeRelativeAndDots)
{
    const struct {
        QStringView path;
        QStringList components;
    } cases[] = {
        {u"  ~/Docs/./A/../B.txt \n", {u"home"_s, u"ann"_s, u"docs"_s, u"b.txt"_s}},
        {u"~", {u"home"_s, u"ann"_s}},
        {u"notes.txt", {u"home"_s, u"ann"_s, u"notes.txt"_s}},
        {u"", {u"home"_s, u"ann"_s}},
        {u"/../../etc//passwd", {u"etc"_s, u"passwd"_s}},
        {u"/", {}},
        // Only "~" and "~/" stand for the home folder.
        {u"~bob/x", {u"home"_s, u"ann"_s, u"~bob"_s, u"x"_s}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SensitivePath::components(c.path, annHome), c.components) << c.path.toString().toStdString();
    }
}

TEST(SensitivePath, ClassifiesAndLabelsPaths)
{
    const struct {
        QStringView path;
        PathSensitivity sensitivity;
        std::optional<QString> label;
    } cases[] = {
        {u"", S::none, std::nullopt},
        {u"/", S::none, std::nullopt},
        {u"~/Documents/notes.txt", S::none, std::nullopt},
        // Secret folders stand anywhere in the path.
        {u"~/.ssh/config", S::secret, u".ssh"_s},
        {u"/Volumes/Backup/home/.ssh/known_hosts", S::secret, u".ssh"_s},
        {u"~/Library/Keychains/login.keychain-db", S::secret, u"library/keychains"_s},
        {u"/srv/certs/Server.PEM", S::secret, u"server.pem"_s},
        // A listed folder names the place before the file name does.
        {u"~/.aws/deploy.pem", S::secret, u".aws"_s},
        {u"~/Downloads/id_rsa_old", S::secret, u"id_rsa_old"_s},
        {u"~/Downloads/id_rsa.pub", S::none, std::nullopt},
        {u"~/Downloads/id_ed25519_sk", S::secret, u"id_ed25519_sk"_s},
        {u"a/../.ssh/x", S::secret, u".ssh"_s},
        {u"~/.local/share/keyrings/login.keyring", S::secret, u".local/share/keyrings"_s},
        {u"~/.local/share/kwalletd/kdewallet.kwl", S::secret, u".local/share/kwalletd"_s},
        {u"~/Library/Application Support/Google/Chrome/Default/Cookies", S::sensitive,
            u"library/application support/google/chrome"_s},
        {u"~/.config/google-chrome/Default/Cookies", S::sensitive, u".config/google-chrome"_s},
        {u"~/.thunderbird/x1.default/prefs.js", S::sensitive, u".thunderbird"_s},
        {u"~/.bitcoin", S::sensitive, u".bitcoin"_s},
        {u"~/.aws", S::sensitive, u".aws"_s},
        // A folder's components must follow one another.
        {u"~/.config/notes/google-chrome", S::none, std::nullopt},
        {u"~/.zshrc", S::sensitive, u".zshrc"_s},
        {u"~/project/.env.local", S::sensitive, u".env.local"_s},
        {u"~/project/.env", S::sensitive, u".env"_s},
        {u"~/project/prod.env", S::sensitive, u"prod.env"_s},
        {u"~/project/.env.example", S::none, std::nullopt},
        {u"~/secrets/.env.example", S::sensitive, u".env.example"_s},
        {u"~/certs/server.key", S::sensitive, u"server.key"_s},
        {u"~/Documents/My Passwords.txt", S::sensitive, u"my passwords.txt"_s},
        {u"~/Documents/api_key.txt", S::sensitive, u"api_key.txt"_s},
        {u"~/Documents/backup-codes.pdf", S::sensitive, u"backup-codes.pdf"_s},
        {u"~/Documents/2FA/scan.png", S::sensitive, u"scan.png"_s},
        {u"~/Documents/keys.txt", S::sensitive, u"keys.txt"_s},
        {u"~/Documents/key west trip.jpg", S::none, std::nullopt},
        {u"~/Documents/keyboard.png", S::none, std::nullopt},
        {u"~/keys/photo.jpg", S::none, std::nullopt},
        // The pair's words must be neighbours.
        {u"~/Documents/api-docs-key.txt", S::none, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string name = c.path.toString().toStdString();
        EXPECT_EQ(SensitivePath::classify(c.path, annHome), c.sensitivity) << name;
        EXPECT_EQ(SensitivePath::label(c.path, annHome), c.label) << name;
    }
}

TEST(SensitivePath, WordsOfTheHomeFolderItselfAreNotRead)
{
    constexpr QStringView secretHome = u"/Users/secret";
    EXPECT_EQ(SensitivePath::classify(u"/Users/secret/notes.txt", secretHome), S::none);
    EXPECT_EQ(SensitivePath::classify(u"~/notes.txt", secretHome), S::none);
    EXPECT_EQ(SensitivePath::classify(u"~", secretHome), S::none);
    EXPECT_EQ(SensitivePath::classify(u"/tmp/secret/notes.txt", secretHome), S::sensitive);
    EXPECT_EQ(SensitivePath::label(u"/tmp/secret/notes.txt", secretHome), u"notes.txt"_s);
    // A blank path is the home folder, which is none here but secret when
    // the home folder lies inside a secret folder.
    EXPECT_EQ(SensitivePath::classify(u"  ", u"/mnt/.ssh/home"), S::secret);
}

TEST(SensitivePath, ListIsItsWorstPath)
{
    EXPECT_EQ(SensitivePath::classify(QStringList{u"~/notes.txt"_s, u"~/.aws/config"_s}, annHome), S::sensitive);
    EXPECT_EQ(SensitivePath::classify(QStringList{u"~/.ssh/id_rsa"_s, u"~/.aws/config"_s}, annHome), S::secret);
    EXPECT_EQ(SensitivePath::classify(QStringList{}, annHome), S::none);
}

} // namespace
} // namespace nemi
