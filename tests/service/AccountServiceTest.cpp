#include "service/AccountService.h"

#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace nemi {
namespace {

using namespace std::chrono_literals;

const QByteArray meJson = R"({"user":{"id":"u1","email":"mia@example.test"}})";
const QByteArray signedInJson = R"({"token":"tok-new","user":{"id":"u1"}})";

class AccountServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<AccountService> makeAccount(std::chrono::milliseconds googleTimeout = 10min)
    {
        auto account = std::make_unique<AccountService>(api, [this](const QUrl& url) { opened.push_back(url); },
            googleTimeout);
        account->onSession = [this, raw = account.get()] {
            events.push_back(QStringLiteral("session"));
            profileAtSession = raw->profile();
        };
        return account;
    }

    AccountService::Completion recording()
    {
        return [this](Result<AccountProfile, NemiAPI::Failure> result) {
            events.push_back(QStringLiteral("done"));
            outcome = std::move(result);
        };
    }

    bool finished()
    {
        return spinUntil([&] { return outcome.has_value(); });
    }

    std::ptrdiff_t requestsTo(const QString& path) const
    {
        return std::count_if(service.requests().begin(), service.requests().end(),
            [&](const auto& request) { return request.path == path; });
    }

    QJsonObject sentBody(std::size_t index) const
    {
        return QJsonDocument::fromJson(service.requests().at(index).body).object();
    }

    StandInService service;
    MemoryTokenStore tokens;
    QNetworkAccessManager network;
    NemiAPI api{service.baseURL(), NemiAPI::clientTag(), &tokens, &network};
    std::vector<QUrl> opened;
    std::vector<QString> events;
    std::optional<std::optional<AccountProfile>> profileAtSession;
    std::optional<Result<AccountProfile, NemiAPI::Failure>> outcome;
};

TEST_F(AccountServiceTest, StartingSignedInLoadsTheProfileQuietly)
{
    auto signedOut = makeAccount();
    spinFor(50);
    EXPECT_TRUE(service.requests().empty());

    tokens.saveToken(QStringLiteral("tok"));
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, meJson});
    auto signedIn = makeAccount();
    ASSERT_TRUE(spinUntil([&] { return signedIn->profile().has_value(); }));
    EXPECT_EQ(*signedIn->profile(), (AccountProfile{QStringLiteral("u1"), QStringLiteral("mia@example.test")}));
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_TRUE(events.empty());
}

TEST_F(AccountServiceTest, LogInStoresTheTokenLoadsTheProfileThenReports)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {200, signedInJson});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, meJson});
    auto account = makeAccount();
    account->logIn(QStringLiteral("mia@example.test"), QStringLiteral("secret"), recording());
    ASSERT_TRUE(finished());
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->id, QStringLiteral("u1"));
    EXPECT_EQ(tokens.token(), QStringLiteral("tok-new"));
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("session"), QStringLiteral("done")}));
    EXPECT_EQ(profileAtSession, std::optional(account->profile()));
    EXPECT_EQ(service.requests().at(1).header("Authorization"), QByteArray("Bearer tok-new"));
}

TEST_F(AccountServiceTest, AProfileThatFailsToLoadKeepsTheToken)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {200, signedInJson});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {500, R"({"error":"Try later."})"});
    auto account = makeAccount();
    account->logIn(QStringLiteral("mia@example.test"), QStringLiteral("secret"), recording());
    ASSERT_TRUE(finished());
    ASSERT_FALSE(outcome->has_value());
    EXPECT_EQ(outcome->error(), (NemiAPI::Failure{QStringLiteral("Try later."), 500, std::nullopt}));
    EXPECT_EQ(tokens.token(), QStringLiteral("tok-new"));
    EXPECT_FALSE(account->profile().has_value());
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("done")});
}

// The service signed the person in, but the keyring did not keep the token:
// the sign-in fails with the keyring's refusal and goes no further.
TEST_F(AccountServiceTest, ASignInWhoseTokenTheKeyringDidNotKeepFailsWithTheKeyringsRefusal)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {200, signedInJson});
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/signup"), {200, signedInJson});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, meJson});
    auto account = makeAccount();
    for (const auto& [refusal, failure] : {std::pair{TokenSave::noKeyring, ServiceFailure::noKeyring()},
             std::pair{TokenSave::keyringLocked, ServiceFailure::keyringLocked()}}) {
        tokens.refusal = refusal;
        outcome.reset();
        account->logIn(QStringLiteral("mia@example.test"), QStringLiteral("secret"), recording());
        ASSERT_TRUE(finished());
        ASSERT_FALSE(outcome->has_value());
        EXPECT_EQ(outcome->error(), failure);
        outcome.reset();
        account->signUp(QStringLiteral("mia@example.test"), QStringLiteral("secret"), QString(), recording());
        ASSERT_TRUE(finished());
        EXPECT_EQ(outcome->error(), failure);
    }
    EXPECT_FALSE(tokens.token().has_value());
    EXPECT_FALSE(account->profile().has_value());
    EXPECT_EQ(requestsTo(QStringLiteral("/v1/me")), 0) << "no profile for a sign-in that was not kept";
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("session")), 0);
}

// While the keyring asks the person something (a new keyring's password, an
// unlock), the service says it waits for the keyring; the answer ends the
// wait either way.
TEST_F(AccountServiceTest, ATokenSaveThatTakesAMomentIsAWaitForTheKeyringUntilItIsAnswered)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {200, signedInJson});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, meJson});
    auto account = makeAccount();
    int changes = 0;
    QObject::connect(account.get(), &AccountService::waitingForKeyringChanged, [&] { ++changes; });
    tokens.holdsSaves = true;
    for (const std::optional<TokenSave> refusal :
        {std::optional(TokenSave::keyringLocked), std::optional<TokenSave>()}) {
        tokens.refusal = refusal;
        outcome.reset();
        account->logIn(QStringLiteral("mia@example.test"), QStringLiteral("secret"), recording());
        ASSERT_TRUE(spinUntil([&] { return tokens.holdsASave(); }));
        EXPECT_FALSE(account->waitingForKeyring()) << "no wait before a moment has passed";
        ASSERT_TRUE(spinUntil([&] { return account->waitingForKeyring(); }));
        tokens.answerHeldSave();
        EXPECT_FALSE(account->waitingForKeyring());
        ASSERT_TRUE(finished());
    }
    EXPECT_EQ(changes, 4);
    ASSERT_TRUE(outcome->has_value()) << "kept once the keyring answered";
    EXPECT_EQ(tokens.token(), QStringLiteral("tok-new"));
}

TEST_F(AccountServiceTest, ARejectedSignUpStoresNothing)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/signup"),
        {409, R"({"error":"That email is taken.","code":"email_taken"})"});
    auto account = makeAccount();
    account->signUp(QStringLiteral("mia@example.test"), QStringLiteral("secret"), QString(), recording());
    ASSERT_TRUE(finished());
    EXPECT_EQ(outcome->error(),
        (NemiAPI::Failure{QStringLiteral("That email is taken."), 409, QStringLiteral("email_taken")}));
    EXPECT_FALSE(tokens.token().has_value());
    EXPECT_FALSE(sentBody(0).contains(QStringLiteral("name")));
    EXPECT_TRUE(events == std::vector<QString>{QStringLiteral("done")});
}

TEST_F(AccountServiceTest, SignOutSendsTheOldTokenThenForgetsEverything)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/signout"), {200, "{}"});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, meJson});
    tokens.saveToken(QStringLiteral("tok-old"));
    auto account = makeAccount();
    ASSERT_TRUE(spinUntil([&] { return account->profile().has_value(); }));
    account->signOut();
    EXPECT_FALSE(tokens.token().has_value());
    EXPECT_FALSE(account->profile().has_value());
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("session")});
    ASSERT_TRUE(service.waitForRequests(2));
    EXPECT_EQ(service.requests().at(1).path, QStringLiteral("/v1/auth/signout"));
    EXPECT_EQ(service.requests().at(1).header("Authorization"), QByteArray("Bearer tok-old"));

    // Signed out already: the request still goes, without a token.
    account->signOut();
    ASSERT_TRUE(service.waitForRequests(3));
    EXPECT_FALSE(service.requests().at(2).hasHeader("Authorization"));
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(AccountServiceTest, GoogleSignInOpensTheStartPageAndExchangesTheCallbackCodeOnce)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/exchange"), {200, signedInJson});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, meJson});
    auto account = makeAccount();
    account->signInWithGoogle(recording());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/v1/auth/google/start"));
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("client")), QStringLiteral("linux"));
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("redirect")), QStringLiteral("nemi://auth"));

    EXPECT_TRUE(account->handleAuthCallback(QUrl(QStringLiteral("nemi://auth?state=x&code=first&code=second"))));
    ASSERT_TRUE(finished());
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ(sentBody(0), (QJsonObject{{QStringLiteral("code"), QStringLiteral("first")}}));
    EXPECT_EQ(tokens.token(), QStringLiteral("tok-new"));

    // One use: a second callback, or one nobody asked for, is ignored.
    EXPECT_FALSE(account->handleAuthCallback(QUrl(QStringLiteral("nemi://auth?code=again"))));
    spinFor(50);
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(AccountServiceTest, GoogleCallbacksWithoutAUsableCode)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/exchange"), {401, R"({"error":"Code expired."})"});
    const struct {
        const char* callback;
        const char* message;
        bool exchanged;
    } cases[] = {
        {"nemi://auth?error=access_denied", "Google sign-in did not finish.", false},
        {"nemi://auth", "Google sign-in did not finish.", false},
        {"nemi://auth?code", "Google sign-in did not finish.", false},
        {"nemi://auth?code=", "Code expired.", true},
    };
    auto account = makeAccount();
    for (const auto& c : cases) {
        outcome.reset();
        const std::size_t before = service.requests().size();
        account->signInWithGoogle(recording());
        EXPECT_TRUE(account->handleAuthCallback(QUrl(QString::fromLatin1(c.callback))));
        ASSERT_TRUE(finished()) << c.callback;
        EXPECT_EQ(outcome->error().message, QString::fromLatin1(c.message)) << c.callback;
        EXPECT_EQ(service.requests().size(), before + (c.exchanged ? 1 : 0)) << c.callback;
    }
    EXPECT_EQ(sentBody(0), (QJsonObject{{QStringLiteral("code"), QString()}}));
    EXPECT_FALSE(tokens.token().has_value());
}

TEST_F(AccountServiceTest, GoogleSignInEndsCancelledOnRequestOrAfterItsTime)
{
    auto account = makeAccount(100ms);
    account->signInWithGoogle(recording());
    account->cancelGoogleSignIn();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->error(), (NemiAPI::Failure{QStringLiteral("Google sign-in was cancelled."), 0, std::nullopt}));
    EXPECT_FALSE(account->handleAuthCallback(QUrl(QStringLiteral("nemi://auth?code=late"))));

    outcome.reset();
    account->signInWithGoogle(recording());
    ASSERT_TRUE(finished());
    EXPECT_EQ(outcome->error().message, QStringLiteral("Google sign-in was cancelled."));
    EXPECT_FALSE(account->handleAuthCallback(QUrl(QStringLiteral("nemi://auth?code=late"))));
    spinFor(50);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(events.size(), 2u); // two completions, no session
}

} // namespace
} // namespace nemi
