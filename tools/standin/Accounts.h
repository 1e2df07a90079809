#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace nemi::standin {

// The stand-in's accounts: every address signed in, and the session tokens
// handed out to each. Any address signs in with any password. With a file,
// the tokens outlive a restart of the stand-in, so a Nemi that kept its token
// is still signed in as the same person; each change rewrites the file,
// which holds only a digest of each token and is the owner's alone. A
// file that cannot be read or written leaves the accounts in memory, and
// problem() says why. Main thread only.
class Accounts {
public:
    // Reads the file when there is one (a missing file is no account yet).
    explicit Accounts(std::optional<QString> file);

    // A new token for the address; the account is made the first time.
    QString signIn(const QString& email);
    // The address a token was handed out to, while its session lasts.
    std::optional<QString> owner(const QByteArray& token) const;
    // Ends the token's session; an unknown token changes nothing.
    void signOut(const QByteArray& token);

    // The token of an "Authorization: Bearer TOKEN" header's value.
    static QByteArray bearer(const QByteArray& authorization);

    // Why the file could not be read or written, the last time it could not.
    const std::optional<QString>& problem() const { return m_problem; }

private:
    static QByteArray digest(const QByteArray& token);
    void read();
    void write();

    std::optional<QString> m_file;
    // Token's digest to address.
    std::map<QByteArray, QString> m_sessions;
    std::optional<QString> m_problem;
};

} // namespace nemi::standin
