#include "service/KeychainTokenStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace nemi {

namespace {

QString serviceName()
{
    return QStringLiteral("com.nemi.store.session");
}

// A secret service that does not answer must not hang the caller.
constexpr int keychainTimeoutMs = 5000;

// Runs a keychain job to its end: callers expect plain synchronous calls.
void runToEnd(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QStringLiteral("session"));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(keychainTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

std::optional<QString> KeychainTokenStore::token() const
{
    QKeychain::ReadPasswordJob job(serviceName());
    runToEnd(job);
    if (job.error() != QKeychain::NoError) {
        return std::nullopt;
    }
    const QByteArray bytes = job.binaryData();
    QString text = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 are no token.
    if (text.toUtf8() != bytes) {
        return std::nullopt;
    }
    return text;
}

void KeychainTokenStore::saveToken(const QString& token)
{
    clear();
    QKeychain::WritePasswordJob job(serviceName());
    job.setBinaryData(token.toUtf8());
    runToEnd(job);
}

void KeychainTokenStore::clear()
{
    QKeychain::DeletePasswordJob job(serviceName());
    runToEnd(job);
}

} // namespace nemi
