#include "core/app/MenuBarStatus.h"

namespace nemi {

QString MenuBarStatus::sentence() const
{
    if (waitingApproval) {
        return QStringLiteral("Waiting for your OK");
    }
    if (paused) {
        return QStringLiteral("Napping. The cat is paused.");
    }
    // Before busy: a run whose link went is held, not working.
    if (signedIn && unreachable) {
        return QStringLiteral("Can't reach Nemi right now. Try again in a moment?");
    }
    if (busy) {
        return QStringLiteral("Working on it…");
    }
    if (signedIn) {
        return QStringLiteral("Ready when you are.");
    }
    return QStringLiteral("Sign in to start chatting.");
}

QString MenuBarStatus::toolTip() const
{
    return QStringLiteral("Nemi. ") + sentence();
}

QString MenuBarStatus::accessibilityLabel() const
{
    return QStringLiteral("Nemi, ") + sentence();
}

QString MenuBarStatus::title() const
{
    return signedIn && email && !email->isEmpty() ? *email : QStringLiteral("Nemi");
}

NemiExpression MenuBarStatus::expression() const
{
    if (waitingApproval) {
        return NemiExpression::thinking;
    }
    if (paused) {
        return NemiExpression::sleepy;
    }
    if (signedIn && unreachable) {
        return NemiExpression::worried;
    }
    if (busy) {
        return NemiExpression::working;
    }
    return NemiExpression::happy;
}

} // namespace nemi
