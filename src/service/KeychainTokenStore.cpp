#include "service/KeychainTokenStore.h"

#include "service/ServiceLog.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <utility>

namespace nemi {

namespace {

QString serviceName()
{
    return QStringLiteral("com.nemi.store.session");
}

// A secret service that does not answer must not hang the caller.
constexpr int keychainTimeoutMs = 5000;

// A job on the session's item, with no plain-text fallback.
template <typename Job>
Job* prepared(Job* job)
{
    job->setInsecureFallback(false);
    job->setKey(QStringLiteral("session"));
    return job;
}

// Runs a keychain job and waits for it, so callers get plain synchronous
// calls; onFinished runs only when the job ends within the wait. The job is
// never destroyed here: the secret service may answer after the wait gave up
// and then calls back into the job, which deletes itself once it has ended.
// The wait holds back user input, so a click cannot re-enter the caller
// half-way through its call.
void runToEnd(QKeychain::Job* job, const std::function<void()>& onFinished = {})
{
    prepared(job);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        if (onFinished) {
            onFinished();
        }
        loop.quit();
    });
    QTimer::singleShot(keychainTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Whether a secret service is on the session bus, or would be started there
// when asked for.
bool secretServiceOnBus()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names) {
        return false;
    }
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    if (names->isServiceRegistered(secrets).value()) {
        return true;
    }
    const QDBusReply<QStringList> startable = names->activatableServiceNames();
    return startable.isValid() && startable.value().contains(secrets);
}

// The refusal a failed write stands for. qtkeychain names most failures
// alike, so the bus tells a desktop without a keyring from one whose keyring
// would not take the token.
TokenSave refusal(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || !secretServiceOnBus() ? TokenSave::noKeyring
                                                                           : TokenSave::keyringLocked;
}

// One save: the old item removed, then the new one written, answered once.
// It waits without holding anything back: the keyring's prompt may keep it
// for as long as a person takes over it. It deletes itself once answered.
class KeychainSave final : public QObject {
public:
    KeychainSave(QByteArray bytes, TokenStore::Saved saved)
        : m_bytes(std::move(bytes))
        , m_saved(std::move(saved))
    {
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            qCWarning(serviceLog) << "The sign-in was not kept: the keyring gave no answer in time";
            answer(TokenSave::keyringLocked);
        });
        m_deadline.start(KeychainTokenStore::saveTimeout);
        // Removed first, so that a write that fails leaves no token behind.
        auto* removal = prepared(new QKeychain::DeletePasswordJob(serviceName()));
        connect(removal, &QKeychain::Job::finished, this, [this] { write(); });
        removal->start();
    }

private:
    void write()
    {
        auto* job = prepared(new QKeychain::WritePasswordJob(serviceName()));
        job->setBinaryData(m_bytes);
        connect(job, &QKeychain::Job::finished, this, [this, job] {
            const TokenSave outcome = job->error() == QKeychain::NoError ? TokenSave::kept : refusal(job->error());
            if (outcome != TokenSave::kept) {
                qCWarning(serviceLog) << "The sign-in was not kept: the keyring refused it:" << job->errorString();
            }
            // On a turn of the loop of its own: the job finishes inside the
            // keyring library's callback, and a keychain read made from
            // there (the profile load reads the token) could not be
            // answered until that callback returned.
            QTimer::singleShot(0, this, [this, outcome] { answer(outcome); });
        });
        job->start();
    }

    void answer(TokenSave outcome)
    {
        if (TokenStore::Saved saved = std::exchange(m_saved, {})) {
            saved(outcome);
        }
        deleteLater();
    }

    QByteArray m_bytes;
    TokenStore::Saved m_saved;
    QTimer m_deadline;
};

} // namespace

std::optional<QString> KeychainTokenStore::token() const
{
    auto* job = new QKeychain::ReadPasswordJob(serviceName());
    std::optional<QByteArray> bytes;
    runToEnd(job, [&] {
        if (job->error() == QKeychain::NoError) {
            bytes = job->binaryData();
        } else if (job->error() != QKeychain::EntryNotFound) {
            qCWarning(serviceLog) << "The kept sign-in could not be read: the keyring said:" << job->errorString();
        }
    });
    if (!bytes) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(*bytes);
    // Bytes that are not UTF-8 are no token.
    if (text.toUtf8() != *bytes) {
        return std::nullopt;
    }
    return text;
}

void KeychainTokenStore::saveToken(const QString& token, Saved saved)
{
    new KeychainSave(token.toUtf8(), std::move(saved));
}

void KeychainTokenStore::clear()
{
    runToEnd(new QKeychain::DeletePasswordJob(serviceName()));
}

} // namespace nemi
