#include "core/computer/ComputerCard.h"

#include "core/computer/ActionDescriber.h"
#include "core/computer/CardCopy.h"
#include "core/text/Wording.h"

namespace nemi {

namespace {

QString extendDetail(const GuardDecision& decision, const std::optional<QString>& appName)
{
    switch (decision.reason) {
    case GuardReason::newApp:
        return QStringLiteral("This is an app the task has not used yet.");
    case GuardReason::newHost:
        return QStringLiteral("This is a site the task has not used yet.");
    case GuardReason::firstUnlabelledClick:
        return QStringLiteral("The control has no readable label")
            + (appName ? QStringLiteral(" in ") + *appName : QString())
            + QStringLiteral(", so Nemi cannot tell what it does.");
    default:
        return QStringLiteral("Allow it for the rest of this task, or say no and it stops here.");
    }
}

ComputerCard leaseCard(const ComputerCard::Composition& in)
{
    return ComputerCard{
        .kind = ComputerCard::Kind::lease,
        .title = in.appName ? QStringLiteral("Nemi wants to use ") + *in.appName
                            : Wording::forLinux(u"Nemi wants to use this Mac"),
        .detail = Wording::forLinux(u"It will look at the screen and use the mouse and keyboard while this task runs. "
                                    u"You can stop it at any time with the Stop button or Control-Option-Command-period."),
        .disclosure = QStringLiteral("Screenshots of this task are sent to an AI provider."),
        .approveLabel = QStringLiteral("Allow"),
    };
}

ComputerCard extendCard(const ComputerCard::Composition& in)
{
    const GuardDecision& decision = in.decision;
    QString title;
    switch (decision.scope.kind()) {
    case GuardScope::Kind::app:
        title = QStringLiteral("Nemi wants to use ")
            + in.scopeAppName.value_or(decision.subject.value_or(QStringLiteral("another app"))) + QStringLiteral(" too");
        break;
    case GuardScope::Kind::host:
        title = QStringLiteral("Nemi wants to go to ") + decision.subject.value_or(QStringLiteral("another site"));
        break;
    default:
        title = QStringLiteral("Nemi wants to click something it cannot read");
        break;
    }
    return ComputerCard{
        .kind = ComputerCard::Kind::extend,
        .title = title,
        .detail = extendDetail(decision, in.appName),
        .approveLabel = QStringLiteral("Allow"),
    };
}

ComputerCard commitCard(const ComputerCard::Composition& in)
{
    return ComputerCard{
        .kind = ComputerCard::Kind::commit,
        .title = QStringLiteral("Nemi wants to ") + ActionDescriber::phrase(in.action, in.decision.subject),
        .detail = in.appName ? QStringLiteral("In ") + *in.appName + QStringLiteral(".") : QString(),
        .reason = CardCopy::reason(in.decision),
        .approveLabel = QStringLiteral("Approve"),
    };
}

} // namespace

ComputerCard ComputerCard::compose(const Composition& in)
{
    ComputerCard card;
    switch (in.decision.scope.kind()) {
    case GuardScope::Kind::lease:
        card = leaseCard(in);
        break;
    case GuardScope::Kind::app:
    case GuardScope::Kind::host:
    case GuardScope::Kind::firstClick:
        card = extendCard(in);
        break;
    case GuardScope::Kind::none:
    case GuardScope::Kind::once:
        card = commitCard(in);
        break;
    }
    if (in.policyReason) {
        const bool policysOwn = in.decision.reason == GuardReason::serverRaised || !card.reason;
        card.reason = policysOwn ? *in.policyReason : *card.reason + u' ' + *in.policyReason;
    }
    card.request = CardCopy::request(in.intent);
    card.denyLabel = QStringLiteral("Deny");
    card.timeout = in.timeout;
    card.requiresClick = true;
    return card;
}

} // namespace nemi
