#include "standin/Accounts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace nemi::standin {

Accounts::Accounts(std::optional<QString> file)
    : m_file(std::move(file))
{
    read();
}

QString Accounts::signIn(const QString& email)
{
    // Random, so that no token of an earlier run is handed out again.
    const QString token = QStringLiteral("standin-") + QUuid::createUuid().toString(QUuid::Id128);
    m_sessions[digest(token.toUtf8())] = email;
    write();
    return token;
}

std::optional<QString> Accounts::owner(const QByteArray& token) const
{
    const auto found = m_sessions.find(digest(token));
    return found == m_sessions.end() ? std::nullopt : std::optional(found->second);
}

void Accounts::signOut(const QByteArray& token)
{
    if (m_sessions.erase(digest(token)) > 0) {
        write();
    }
}

QByteArray Accounts::digest(const QByteArray& token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

QByteArray Accounts::bearer(const QByteArray& authorization)
{
    const QByteArray scheme = "Bearer ";
    return authorization.startsWith(scheme) ? authorization.mid(scheme.size()).trimmed() : QByteArray();
}

void Accounts::read()
{
    if (!m_file || !QFile::exists(*m_file)) {
        return;
    }
    QFile in(*m_file);
    if (!in.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("cannot read %1: %2").arg(*m_file, in.errorString());
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
    if (!document.isObject()) {
        m_problem = QStringLiteral("%1 holds no accounts: %2").arg(*m_file, error.errorString());
        return;
    }
    for (const QJsonValue& session : document.object().value(u"sessions").toArray()) {
        const QJsonObject entry = session.toObject();
        const QString email = entry.value(u"email").toString();
        const QString kept = entry.value(u"token_sha256").toString();
        // A file written before tokens were kept as digests holds the token itself.
        const QString token = entry.value(u"token").toString();
        if (email.isEmpty() || (kept.isEmpty() && token.isEmpty())) {
            continue;
        }
        m_sessions[kept.isEmpty() ? digest(token.toUtf8()) : kept.toLatin1()] = email;
    }
}

void Accounts::write()
{
    if (!m_file) {
        return;
    }
    QJsonArray sessions;
    for (const auto& [kept, email] : m_sessions) {
        sessions.append(
            QJsonObject{{QStringLiteral("token_sha256"), QString::fromLatin1(kept)}, {QStringLiteral("email"), email}});
    }
    QSaveFile out(*m_file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(QJsonDocument(QJsonObject{{QStringLiteral("sessions"), sessions}}).toJson()) < 0
        || !out.commit()) {
        m_problem = QStringLiteral("cannot write %1: %2").arg(*m_file, out.errorString());
        return;
    }
    m_problem.reset();
}

} // namespace nemi::standin
