#include "model/AppModel.h"

#include "support/TestText.h"
#include "support/app/ModelHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using nemi::test::q;

const QByteArray meJson = R"({"user":{"id":"u1","email":"mia@example.test"}})";
const QByteArray signInJson = R"({"token":"tok-new","user":{"id":"u1"}})";

class AppModelAccountTest : public ::testing::Test {
protected:
    // Notes what the model showed when `done` ran.
    AppModel::SignInDone recording()
    {
        return [this](Result<void, NemiAPI::Failure> result) {
            ++doneCalls;
            outcome = result;
            atDone = State{model.signedIn(), model.email(), h.studio.syncs, model.showsSignIn(), h.shownToast(),
                h.waitingToast()};
        };
    }

    bool finished()
    {
        return spinUntil([&] { return outcome.has_value(); });
    }

    struct State {
        bool signedIn;
        std::optional<QString> email;
        int syncs;
        bool showsSignIn;
        QString shown;
        QString waiting;

        bool operator==(const State&) const = default;
    };

    test::ModelHarness h;
    AppModel& model = h.make();
    int doneCalls = 0;
    std::optional<Result<void, NemiAPI::Failure>> outcome;
    std::optional<State> atDone;
};

TEST_F(AppModelAccountTest, AFailedLogInKeepsTheSheetAndShowsNothing)
{
    h.service.script(q("POST"), q("/v1/auth/login"), {401, R"({"error":"Wrong e-mail or password."})"});
    model.setShowsSignIn(true);
    model.logIn(q("mia@example.test"), q("nope"), recording());
    ASSERT_TRUE(finished());
    ASSERT_FALSE(outcome->has_value());
    EXPECT_EQ(outcome->error().message, q("Wrong e-mail or password."));
    EXPECT_EQ(atDone, (State{false, std::nullopt, 0, true, QString(), QString()}));
    EXPECT_EQ(doneCalls, 1);
}

// The service took the password, but the keyring did not keep the token:
// not signed in, no greeting, and the sheet stays to say why, with no
// signed-in model under it.
TEST_F(AppModelAccountTest, ALogInWhoseTokenWasNotKeptStaysSignedOutAndGreetsNobody)
{
    h.service.script(q("POST"), q("/v1/auth/login"), {200, signInJson});
    h.service.script(q("GET"), q("/v1/me"), {200, meJson});
    h.tokens.refusal = TokenSave::keyringLocked;
    model.setShowsSignIn(true);
    QSignalSpy signedIn(&model, &AppModel::signedInChanged);
    model.logIn(q("mia@example.test"), q("secret"), recording());
    ASSERT_TRUE(finished());
    ASSERT_FALSE(outcome->has_value());
    EXPECT_EQ(outcome->error(), ServiceFailure::keyringLocked());
    EXPECT_EQ(atDone, (State{false, std::nullopt, 0, true, QString(), QString()}));
    EXPECT_EQ(signedIn.count(), 0);
}

TEST_F(AppModelAccountTest, ALogInWhoseProfileReadFailsShowsTheStoredTokenAsSignedIn)
{
    // The service took the password and gave a token, then failed the
    // profile read: the token is stored, so the app is signed in.
    h.service.script(q("POST"), q("/v1/auth/login"), {200, signInJson});
    h.service.script(q("GET"), q("/v1/me"), {503, R"({"error":"Try later."})"});
    model.setShowsSignIn(true);
    model.logIn(q("mia@example.test"), q("secret"), recording());
    ASSERT_TRUE(finished());
    ASSERT_FALSE(outcome->has_value());
    EXPECT_EQ(outcome->error().status, 503);
    EXPECT_EQ(h.tokens.token(), q("tok-new"));
    // Only the account state is read again: no greeting, no sync, and the
    // sheet is left to say what happened.
    EXPECT_EQ(atDone, (State{true, std::nullopt, 0, true, QString(), QString()}));
}

TEST_F(AppModelAccountTest, ALogInSignsInSynchronisesClosesTheSheetAndGreetsBehindAnUndoToast)
{
    h.service.script(q("POST"), q("/v1/auth/login"), {200, signInJson});
    h.service.script(q("GET"), q("/v1/me"), {200, meJson});
    h.studio.onSync = [this] { EXPECT_TRUE(model.signedIn()) << "the account state first"; };
    model.setShowsSignIn(true);
    model.deleteChat(q("c1"));

    model.logIn(q("mia@example.test"), q("secret"), recording());
    ASSERT_TRUE(finished());
    EXPECT_TRUE(outcome->has_value());
    EXPECT_EQ(atDone, (State{true, q("mia@example.test"), 1, false, q("Chat deleted."), q("You're signed in.")}));
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(h.toastCenter.waiting()->tone, NemiTone::success);
    EXPECT_EQ(h.toastCenter.waiting()->systemImage, q("checkmark.circle.fill"));
}

TEST_F(AppModelAccountTest, OnlyAGoogleSignInThisAppStartedTakesTheCallback)
{
    const QUrl callback(q("nemi://auth?code=abc"));
    EXPECT_FALSE(model.exchangeAuthCode(callback));
    spinFor(50);
    EXPECT_TRUE(h.service.requests().empty());
    EXPECT_FALSE(model.signedIn());
    EXPECT_EQ(h.shownToast(), QString());

    h.service.script(q("POST"), q("/v1/auth/exchange"), {200, signInJson});
    h.service.script(q("GET"), q("/v1/me"), {200, meJson});
    model.signInWithGoogle(recording());
    ASSERT_EQ(h.opened.size(), 1u);
    EXPECT_FALSE(outcome.has_value());
    EXPECT_TRUE(model.exchangeAuthCode(callback));
    ASSERT_TRUE(finished());
    EXPECT_EQ(atDone, (State{true, q("mia@example.test"), 1, false, q("You're signed in."), QString()}));
}

TEST_F(AppModelAccountTest, TheSignInStateFollowsTheTokenAndKeepsAKnownAddress)
{
    h.service.script(q("POST"), q("/v1/auth/login"), {200, signInJson});
    h.service.script(q("GET"), q("/v1/me"), {200, meJson});
    model.logIn(q("mia@example.test"), q("secret"), recording());
    ASSERT_TRUE(finished());

    // Signed in again elsewhere before the profile has loaded.
    h.account->signOut();
    h.tokens.saveToken(q("tok-other"));
    model.accountChanged();
    EXPECT_TRUE(model.signedIn());
    EXPECT_EQ(model.email(), q("mia@example.test"));

    EXPECT_EQ(h.conversations.clears, 0) << "still signed in";
    model.createDraft() = CreateDraft{q("Whiskers"), q("A tabby"), QByteArray("jpeg")};

    QSignalSpy changes(&model, &AppModel::changed);
    h.tokens.clear();
    model.accountChanged();
    EXPECT_FALSE(model.signedIn());
    EXPECT_EQ(model.email(), std::nullopt);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(h.conversations.clears, 1) << "the old account's chats go";
    EXPECT_EQ(h.studio.signOuts, 1) << "and its cats in the making";
    EXPECT_EQ(model.createDraft(), CreateDraft{}) << "and its draft of a new cat";
    model.accountChanged();
    EXPECT_EQ(h.conversations.clears, 1) << "only when signing out";
    EXPECT_EQ(h.studio.signOuts, 1);
}

TEST_F(AppModelAccountTest, ANewerReadingMadeWhileTheTokenIsReadWins)
{
    h.tokens.saveToken(q("tok"));
    model.accountChanged();
    ASSERT_TRUE(model.signedIn());

    // The first reading takes its answer, then waits; meanwhile the user
    // signs out and that is read.
    h.tokens.duringNextRead = [this] {
        h.tokens.clear();
        model.accountChanged();
    };
    model.accountChanged();
    EXPECT_FALSE(model.signedIn());
    EXPECT_EQ(model.email(), std::nullopt);
}

} // namespace
} // namespace nemi
