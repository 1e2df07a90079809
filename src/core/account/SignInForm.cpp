#include "core/account/SignInForm.h"

#include "core/text/Graphemes.h"

namespace nemi {

QString SignInForm::trimmedEmail() const
{
    return email.trimmed();
}

QString SignInForm::trimmedName() const
{
    return name.trimmed();
}

bool SignInForm::emailLooksRight() const
{
    const QString address = trimmedEmail();
    return address.contains(u'@') && !address.startsWith(u'@') && !address.endsWith(u'@');
}

bool SignInForm::passwordLongEnough() const
{
    return graphemes(password).size() >= static_cast<std::size_t>(minimumPasswordLength);
}

std::optional<QString> SignInForm::disabledReason() const
{
    if (trimmedEmail().isEmpty()) {
        return QStringLiteral("Enter your email to continue.");
    }
    if (!emailLooksRight()) {
        return QStringLiteral("That email doesn't look right yet.");
    }
    if (!passwordLongEnough()) {
        return passwordLengthText();
    }
    return std::nullopt;
}

QString SignInForm::passwordLengthText()
{
    return QStringLiteral("Use at least %1 characters for your password.").arg(minimumPasswordLength);
}

} // namespace nemi
