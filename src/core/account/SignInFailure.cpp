#include "core/account/SignInFailure.h"

#include "core/account/SignInForm.h"

namespace nemi::SignInFailure {

namespace {

QString tryAgainLater()
{
    return QStringLiteral("Can't sign you in right now. Try again in a moment?");
}

QString unreachable()
{
    return QStringLiteral("Can't reach Nemi right now. Try again in a moment?");
}

bool mentions(const ServiceFailure& failure, QLatin1String word)
{
    return failure.message.toLower().contains(word);
}

} // namespace

std::optional<QString> message(const ServiceFailure& failure, bool viaGoogle)
{
    // Said before the status rules read the 401 as a wrong password.
    if (failure.isWithheldToken()) {
        return ServiceFailure::withheldToken().message;
    }
    // Ours whatever words came with the code, as for the withheld token.
    for (const ServiceFailure& keyring : {ServiceFailure::noKeyring(), ServiceFailure::keyringLocked()}) {
        if (failure.code == keyring.code) {
            return keyring.message;
        }
    }
    switch (failure.status) {
    case 400:
        if (mentions(failure, QLatin1String("password"))) {
            return SignInForm::passwordLengthText();
        }
        if (mentions(failure, QLatin1String("email"))) {
            return QStringLiteral("That email doesn't look right.");
        }
        if (mentions(failure, QLatin1String("expired"))) {
            return QStringLiteral("That took too long. Try Continue with Google again.");
        }
        return tryAgainLater();
    case 401:
        return viaGoogle ? QStringLiteral("Google didn't sign you in. Want to try again?")
                         : QStringLiteral("That email and password don't match. Want to try again?");
    case 409:
        return mentions(failure, QLatin1String("google"))
            ? QStringLiteral("That email signs in with Google. Try Continue with Google.")
            : QStringLiteral("That email already has an account. Want to sign in instead?");
    case 429:
        return QStringLiteral("Too many tries. Give it a few minutes, then try again.");
    default:
        break;
    }
    if (failure.status >= 500) {
        return unreachable();
    }
    // The account service's own "Google sign-in was cancelled." among them.
    if (mentions(failure, QLatin1String("cancel"))) {
        return std::nullopt;
    }
    return tryAgainLater();
}

std::optional<Field> refocus(const ServiceFailure& failure, bool viaGoogle)
{
    if (viaGoogle || failure.isWithheldToken() || failure.isKeyringRefusal()) {
        return std::nullopt;
    }
    if (failure.status == 400 && mentions(failure, QLatin1String("email"))) {
        return Field::email;
    }
    if (failure.status == 409) {
        return Field::email;
    }
    if (message(failure, false)) {
        return Field::password;
    }
    return std::nullopt;
}

} // namespace nemi::SignInFailure
