#include "core/computer/CardCopy.h"

#include "core/text/UnicodeScalars.h"

namespace nemi::CardCopy {

std::optional<QString> request(const std::optional<QString>& intent)
{
    if (!intent) {
        return std::nullopt;
    }
    const QString trimmed = intent->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return unicodeScalarPrefix(trimmed, requestLimit);
}

QString words(CommitClass commitClass)
{
    QString spoken;
    for (const QChar c : rawValue(commitClass)) {
        if (c.isUpper()) {
            spoken += u' ';
        }
        spoken += c.toLower();
    }
    return spoken;
}

QString reason(const GuardDecision& decision)
{
    switch (decision.reason) {
    case GuardReason::firstUnlabelledClick:
        return QStringLiteral("Nemi cannot read what this control says.");
    case GuardReason::commitVerb:
        return decision.commitClass ? QStringLiteral("This looks like it will %1.").arg(words(*decision.commitClass))
                                    : QStringLiteral("This looks like it commits something.");
    case GuardReason::defaultButton:
        return QStringLiteral("Return would press the dialog's main button.");
    case GuardReason::messageSend:
        return QStringLiteral("Return would send a message.");
    case GuardReason::submitShortcut:
        return QStringLiteral("That shortcut sends or submits.");
    case GuardReason::permissionPrompt:
        return QStringLiteral("This is a permission prompt.");
    case GuardReason::download:
        return QStringLiteral("This starts a download.");
    case GuardReason::executableFile:
        return QStringLiteral("This opens a program or installer.");
    case GuardReason::dangerousChord:
        return QStringLiteral("That key combination can quit, delete or log out.");
    case GuardReason::dragToTrash:
        return QStringLiteral("This drops something in the Trash.");
    case GuardReason::longText:
        return QStringLiteral("This types a lot of text into a form or message.");
    case GuardReason::taintedNewHost:
        return QStringLiteral("The task has seen private content, and this sends text somewhere new.");
    case GuardReason::suspiciousURL:
        return QStringLiteral("This link looks unusual.");
    case GuardReason::serverRaised:
        return QStringLiteral("The assistant asked for a second look.");
    default:
        return QStringLiteral("This asks every time.");
    }
}

} // namespace nemi::CardCopy
