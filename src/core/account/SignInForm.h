#pragma once

#include <QString>

#include <optional>

namespace nemi {

// What the person typed into the sign-in form, and the rules that decide
// whether it may be sent and, when not, the one sentence that says why.
// Pure; the view owns one and asks it before it submits.
struct SignInForm {
    enum class Mode { signIn, createAccount };

    // The one minimum; every text that names it is built from it.
    static constexpr int minimumPasswordLength = 8;

    Mode mode = Mode::signIn;
    // Only sent when creating an account, and optional there.
    QString name;
    // As typed; trimmed for every rule and before it is sent.
    QString email;
    // Never trimmed: spaces at either end count.
    QString password;

    QString trimmedEmail() const;
    QString trimmedName() const;

    // Something before and after an "@", and nothing more is asked of it:
    // the service is the judge of real addresses.
    bool emailLooksRight() const;
    // At least the minimum, in user-perceived characters.
    bool passwordLongEnough() const;

    // Why the form may not be sent, by the first rule that holds: no e-mail,
    // an e-mail that does not look right, a short password. None when it may.
    std::optional<QString> disabledReason() const;
    bool maySubmit() const { return !disabledReason(); }

    // "Use at least 8 characters for your password."
    static QString passwordLengthText();

    bool operator==(const SignInForm&) const = default;
};

} // namespace nemi
