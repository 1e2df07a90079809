#include "service/AccountService.h"

#include "service/TokenStore.h"

#include <QPointer>
#include <QProcess>

namespace nemi {

namespace {

// The value of the first "code" item of a callback's query, or nothing when
// there is none or it has no "=" (an empty value is still a value).
std::optional<QString> callbackCode(const QUrl& callback)
{
    if (!callback.isValid() || !callback.hasQuery()) {
        return std::nullopt;
    }
    const QString query = callback.query(QUrl::FullyEncoded);
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding((equals < 0 ? item : item.left(equals)).toUtf8());
        if (name != QLatin1String("code")) {
            continue;
        }
        if (equals < 0) {
            return std::nullopt;
        }
        return QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
    }
    return std::nullopt;
}

} // namespace

AccountService::AccountService(NemiAPI api, BrowserOpener openBrowser, std::chrono::milliseconds googleTimeout,
    QObject* parent)
    : QObject(parent)
    , m_api(std::move(api))
    , m_openBrowser(std::move(openBrowser))
    , m_googleTimeout(googleTimeout)
{
    m_googleTimer.setSingleShot(true);
    connect(&m_googleTimer, &QTimer::timeout, this,
        [this] { endGoogleSignIn(googleFailure(QStringLiteral("Google sign-in was cancelled."))); });
    if (m_api.token()) {
        refresh();
    }
}

void AccountService::signUp(const QString& email, const QString& password, const std::optional<QString>& name,
    Completion done)
{
    QPointer<AccountService> self(this);
    m_api.signUp(email, password, name, [self, done = std::move(done)](Result<SignIn, NemiAPI::Failure> signIn) {
        if (self) {
            self->finishSignIn(std::move(signIn), done);
        }
    });
}

void AccountService::logIn(const QString& email, const QString& password, Completion done)
{
    QPointer<AccountService> self(this);
    m_api.logIn(email, password, [self, done = std::move(done)](Result<SignIn, NemiAPI::Failure> signIn) {
        if (self) {
            self->finishSignIn(std::move(signIn), done);
        }
    });
}

void AccountService::finishSignIn(Result<SignIn, NemiAPI::Failure> signIn, Completion done)
{
    if (!signIn) {
        done(std::unexpected(signIn.error()));
        return;
    }
    // Stored at once: a profile load that fails afterwards still leaves the
    // user signed in, and the next start refreshes.
    struct Wait {
        bool answered = false;
        bool counted = false;
    };
    auto wait = std::make_shared<Wait>();
    QTimer::singleShot(keyringPromptAfter, this, [this, wait] {
        if (!wait->answered) {
            wait->counted = true;
            setKeyringWaits(m_keyringWaits + 1);
        }
    });
    QPointer<AccountService> self(this);
    m_api.tokens->saveToken(signIn->token, [self, wait, done = std::move(done)](TokenSave outcome) {
        wait->answered = true;
        if (!self) {
            return;
        }
        if (wait->counted) {
            self->setKeyringWaits(self->m_keyringWaits - 1);
        }
        self->tokenSaved(outcome, done);
    });
}

void AccountService::tokenSaved(TokenSave outcome, const Completion& done)
{
    if (outcome != TokenSave::kept) {
        done(std::unexpected(
            outcome == TokenSave::noKeyring ? ServiceFailure::noKeyring() : ServiceFailure::keyringLocked()));
        return;
    }
    QPointer<AccountService> self(this);
    load([self, done](Result<AccountProfile, NemiAPI::Failure> profile) {
        if (profile && self && self->onSession) {
            self->onSession();
        }
        done(std::move(profile));
    });
}

void AccountService::setKeyringWaits(int waits)
{
    const bool was = waitingForKeyring();
    m_keyringWaits = waits;
    if (was != waitingForKeyring()) {
        Q_EMIT waitingForKeyringChanged();
    }
}

void AccountService::load(Completion done)
{
    QPointer<AccountService> self(this);
    m_api.me([self, done = std::move(done)](Result<Me, NemiAPI::Failure> me) {
        if (!me) {
            done(std::unexpected(me.error()));
            return;
        }
        AccountProfile profile{me->user.id, me->user.email};
        if (self) {
            self->m_profile = profile;
        }
        done(std::move(profile));
    });
}

void AccountService::signInWithGoogle(Completion done)
{
    const QUrl start = m_api.url(QStringLiteral("/v1/auth/google/start"),
        {{QStringLiteral("client"), m_api.client}, {QStringLiteral("redirect"), QStringLiteral("nemi://auth")}});
    if (!start.isValid()) {
        done(std::unexpected(googleFailure(QStringLiteral("Could not start Google sign-in."))));
        return;
    }
    // A newer sign-in replaces a waiting one, which then ends as cancelled.
    endGoogleSignIn(googleFailure(QStringLiteral("Google sign-in was cancelled.")));
    m_google = PendingGoogleSignIn{std::move(done), QDeadlineTimer(m_googleTimeout)};
    m_googleTimer.start(m_googleTimeout);
    m_openBrowser(start);
}

bool AccountService::handleAuthCallback(const QUrl& callback)
{
    if (!m_google || m_google->deadline.hasExpired()) {
        return false;
    }
    Completion done = std::move(m_google->done);
    m_google.reset();
    m_googleTimer.stop();
    const auto code = callbackCode(callback);
    if (!code) {
        done(std::unexpected(googleFailure(QStringLiteral("Google sign-in did not finish."))));
        return true;
    }
    QPointer<AccountService> self(this);
    m_api.exchange(*code, [self, done = std::move(done)](Result<SignIn, NemiAPI::Failure> signIn) {
        if (self) {
            self->finishSignIn(std::move(signIn), done);
        }
    });
    return true;
}

void AccountService::cancelGoogleSignIn()
{
    endGoogleSignIn(googleFailure(QStringLiteral("Google sign-in was cancelled.")));
}

void AccountService::endGoogleSignIn(const NemiAPI::Failure& failure)
{
    if (!m_google) {
        return;
    }
    Completion done = std::move(m_google->done);
    m_google.reset();
    m_googleTimer.stop();
    done(std::unexpected(failure));
}

void AccountService::signOut()
{
    // The request takes the token along before it is cleared below, so the
    // service can end that session.
    m_api.signOut([](Result<Empty, NemiAPI::Failure>) {});
    m_api.tokens->clear();
    m_profile.reset();
    if (onSession) {
        onSession();
    }
}

void AccountService::refresh()
{
    load([](Result<AccountProfile, NemiAPI::Failure>) {});
}

void AccountService::openWithXdgOpen(const QUrl& url)
{
    QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace nemi
