#include "service/KeychainTokenStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace nemi {

namespace {

QString serviceName()
{
    return QStringLiteral("com.nemi.store.session");
}

// A secret service that does not answer must not hang the caller.
constexpr int keychainTimeoutMs = 5000;

// Runs a keychain job and waits for it, so callers get plain synchronous
// calls; onFinished runs only when the job ends within the wait. The job is
// never destroyed here: the secret service may answer after the wait gave up
// and then calls back into the job, which deletes itself once it has ended.
// The wait holds back user input, so a click cannot re-enter the caller
// half-way through its call.
void runToEnd(QKeychain::Job* job, const std::function<void()>& onFinished = {})
{
    job->setInsecureFallback(false);
    job->setKey(QStringLiteral("session"));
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

} // namespace

std::optional<QString> KeychainTokenStore::token() const
{
    auto* job = new QKeychain::ReadPasswordJob(serviceName());
    std::optional<QByteArray> bytes;
    runToEnd(job, [&] {
        if (job->error() == QKeychain::NoError) {
            bytes = job->binaryData();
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

void KeychainTokenStore::saveToken(const QString& token)
{
    clear();
    auto* job = new QKeychain::WritePasswordJob(serviceName());
    job->setBinaryData(token.toUtf8());
    runToEnd(job);
}

void KeychainTokenStore::clear()
{
    runToEnd(new QKeychain::DeletePasswordJob(serviceName()));
}

} // namespace nemi
