#include "core/account/SignInFailure.h"
#include "core/account/SignInForm.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using nemi::test::q;

const char* const lengthText = "Use at least 8 characters for your password.";
const char* const generic = "Can't sign you in right now. Try again in a moment?";

TEST(SignInForm, TheEmailNeedsSomethingOnBothSidesOfAnAtAndNothingMore)
{
    struct Case {
        const char* email;
        bool looksRight;
    };
    const Case cases[] = {
        {"a@b", true},
        {"  a@b  ", true},
        {"\ta@b\n", true},
        {"a@@b", true}, // no count of at signs
        {"mia@localhost", true}, // no dot asked for
        {"mia at example.test", false},
        {"@a", false},
        {"a@", false},
        {"  a@ ", false}, // ends with it once trimmed
        {"@", false},
        {"", false},
        {"   ", false},
    };
    for (const Case& c : cases) {
        SignInForm form;
        form.email = q(c.email);
        EXPECT_EQ(form.emailLooksRight(), c.looksRight) << c.email;
    }
    SignInForm padded;
    padded.email = q("  mia@example.test \n");
    EXPECT_EQ(padded.trimmedEmail(), q("mia@example.test"));
    padded.name = q(" Mia  Rossi ");
    EXPECT_EQ(padded.trimmedName(), q("Mia  Rossi")) << "inner spaces stay";
}

TEST(SignInForm, TheFirstRuleNotMetGivesTheReasonInEitherMode)
{
    struct Case {
        const char* label;
        const char* email;
        const char* password;
        bool longEnough;
        std::optional<const char*> reason;
    };
    const Case cases[] = {
        {"empty form", "", "", false, "Enter your email to continue."},
        {"spaces only are no address at all", "    ", "longenough", true, "Enter your email to continue."},
        {"a bad address before a short password", "mia@", "x", false, "That email doesn't look right yet."},
        {"seven characters", "mia@example.test", "1234567", false, lengthText},
        {"eight spaces are eight characters", "mia@example.test", "        ", true, std::nullopt},
        {"eight", "mia@example.test", "12345678", true, std::nullopt},
        // Seven user-perceived characters, though more UTF-16 units: an
        // accent that combines, an emoji outside the basic plane, a flag.
        {"seven that look like more", "mia@example.test", "\U0001F1EE\U0001F1F9e\u0301\U0001F431abcd", false, lengthText},
        {"eight with a combining accent", "mia@example.test", "e\u0301bcdefgh", true, std::nullopt},
    };
    for (const SignInForm::Mode mode : {SignInForm::Mode::signIn, SignInForm::Mode::createAccount}) {
        for (const Case& c : cases) {
            SignInForm form;
            form.mode = mode;
            form.email = q(c.email);
            form.password = q(c.password);
            const std::optional<QString> expected
                = c.reason ? std::optional<QString>(q(*c.reason)) : std::optional<QString>();
            EXPECT_EQ(form.disabledReason(), expected) << c.label;
            EXPECT_EQ(form.maySubmit(), !c.reason.has_value()) << c.label;
            EXPECT_EQ(form.passwordLongEnough(), c.longEnough) << c.label;
        }
    }
    // The name is never asked for.
    SignInForm creating{SignInForm::Mode::createAccount, QString(), q("mia@example.test"), q("12345678")};
    EXPECT_EQ(creating.disabledReason(), std::nullopt);
}

struct FailureCase {
    const char* label;
    ServiceFailure failure;
    bool viaGoogle;
    std::optional<const char*> message;
    std::optional<SignInFailure::Field> focus;
};

TEST(SignInFailure, EachFailureGivesOneSentenceOfOursAndTheFieldToFocus)
{
    using Field = SignInFailure::Field;
    const FailureCase cases[] = {
        // The focus rule reads "email" only, so the e-mail field takes the
        // keyboard while the sentence speaks of the password.
        {"400 naming both", {q("Password and EMAIL are required"), 400, {}}, false, lengthText, Field::email},
        {"400 naming the password", {q("password too short"), 400, {}}, false, lengthText, Field::password},
        {"400 naming the address", {q("Invalid Email"), 400, {}}, false, "That email doesn't look right.", Field::email},
        {"400 expired", {q("Code expired"), 400, {}}, false, "That took too long. Try Continue with Google again.",
            Field::password},
        {"other 400", {q("Bad request"), 400, {}}, false, generic, Field::password},
        {"401 from the log-in", {q("Wrong e-mail or password."), 401, {}}, false,
            "That email and password don't match. Want to try again?", Field::password},
        {"401 from Google", {q("Invalid code"), 401, {}}, true, "Google didn't sign you in. Want to try again?",
            std::nullopt},
        {"409 for a Google account", {q("Account uses GOOGLE sign-in"), 409, q("email_taken")}, false,
            "That email signs in with Google. Try Continue with Google.", Field::email},
        {"409", {q("That email is taken."), 409, q("email_taken")}, false,
            "That email already has an account. Want to sign in instead?", Field::email},
        {"429", {q("Slow down"), 429, {}}, false, "Too many tries. Give it a few minutes, then try again.",
            Field::password},
        {"500", {q("Nemi said 500."), 500, {}}, false, "Can't reach Nemi right now. Try again in a moment?",
            Field::password},
        {"503", {q("Nemi said 503."), 503, {}}, false, "Can't reach Nemi right now. Try again in a moment?",
            Field::password},
        {"404 of a cancel", {q("Cancelled by user"), 404, {}}, false, std::nullopt, std::nullopt},
        {"404", {q("Not found"), 404, {}}, false, generic, Field::password},
        {"403", {q("Forbidden"), 403, {}}, false, generic, Field::password},
        {"no reply: the client's own words", {q("Can't reach Nemi right now. Check your connection."), 0, {}}, false,
            generic, Field::password},
        {"a Google wait called off or timed out", {q("Google sign-in was cancelled."), 0, {}}, true, std::nullopt,
            std::nullopt},
        {"a Google callback without a code", {q("Google sign-in did not finish."), 0, {}}, true, generic,
            std::nullopt},
        // A good log-in whose profile read went over plain http elsewhere:
        // nothing typed was wrong, so no field is picked out.
        {"a withheld token", ServiceFailure::withheldToken(), false,
            "Nemi's address must start with https:// to sign in.", std::nullopt},
        {"a withheld token via Google", ServiceFailure::withheldToken(), true,
            "Nemi's address must start with https:// to sign in.", std::nullopt},
        // Signed in with the service, but the token was not kept here.
        {"no keyring", ServiceFailure::noKeyring(), false,
            "This desktop has no keyring to keep your sign-in. Start GNOME Keyring or KeePassXC, then sign in again.",
            std::nullopt},
        {"a keyring that stayed locked, via Google", ServiceFailure::keyringLocked(), true,
            "Your keyring stayed locked, so Nemi couldn't keep your sign-in. Sign in again and unlock it when it asks.",
            std::nullopt},
        {"a keyring's code with other words", {q("Cancelled"), 0, ServiceFailure::keyringLocked().code}, false,
            "Your keyring stayed locked, so Nemi couldn't keep your sign-in. Sign in again and unlock it when it asks.",
            std::nullopt},
    };
    for (const FailureCase& c : cases) {
        const std::optional<QString> expected
            = c.message ? std::optional<QString>(q(*c.message)) : std::optional<QString>();
        EXPECT_EQ(SignInFailure::message(c.failure, c.viaGoogle), expected) << c.label;
        EXPECT_EQ(SignInFailure::refocus(c.failure, c.viaGoogle), c.focus) << c.label;
    }
}

TEST(SignInFailure, TheWithheldTokenIsKnownByItsCodeNotByItsStatusOrWords)
{
    const ServiceFailure withheld = ServiceFailure::withheldToken();
    EXPECT_EQ(withheld.status, 401);
    EXPECT_TRUE(withheld.isWithheldToken());

    // The same words and status without the code are a wrong password.
    const ServiceFailure sameWords{withheld.message, 401, std::nullopt};
    EXPECT_FALSE(sameWords.isWithheldToken());
    EXPECT_EQ(SignInFailure::message(sameWords, false),
        q("That email and password don't match. Want to try again?"));

    // Whatever words come with the code, ours are shown.
    const ServiceFailure otherWords{q("Click here: http://example.test"), 401, withheld.code};
    EXPECT_EQ(SignInFailure::message(otherWords, false), withheld.message);
}

} // namespace
} // namespace nemi
