#include "standin/Accounts.h"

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
    m_sessions[token.toUtf8()] = email;
    write();
    return token;
}

std::optional<QString> Accounts::owner(const QByteArray& token) const
{
    const auto found = m_sessions.find(token);
    return found == m_sessions.end() ? std::nullopt : std::optional(found->second);
}

void Accounts::signOut(const QByteArray& token)
{
    if (m_sessions.erase(token) > 0) {
        write();
    }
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
        const QString token = session.toObject().value(u"token").toString();
        const QString email = session.toObject().value(u"email").toString();
        if (!token.isEmpty() && !email.isEmpty()) {
            m_sessions[token.toUtf8()] = email;
        }
    }
}

void Accounts::write()
{
    if (!m_file) {
        return;
    }
    QJsonArray sessions;
    for (const auto& [token, email] : m_sessions) {
        sessions.append(
            QJsonObject{{QStringLiteral("token"), QString::fromUtf8(token)}, {QStringLiteral("email"), email}});
    }
    QSaveFile out(*m_file);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(QJsonDocument(QJsonObject{{QStringLiteral("sessions"), sessions}}).toJson()) < 0
        || !out.commit()) {
        m_problem = QStringLiteral("cannot write %1: %2").arg(*m_file, out.errorString());
        return;
    }
    m_problem.reset();
}

} // namespace nemi::standin
