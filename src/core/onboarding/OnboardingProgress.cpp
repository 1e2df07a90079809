#include "core/onboarding/OnboardingProgress.h"

namespace nemi {

OnboardingProgress::OnboardingProgress(bool offeringSignIn)
{
    for (const OnboardingStep step : allCases<OnboardingStep>) {
        if (step != OnboardingStep::signIn || offeringSignIn) {
            steps_.push_back(step);
        }
    }
}

void OnboardingProgress::forward()
{
    if (!isLast()) {
        ++index_;
    }
}

void OnboardingProgress::back()
{
    if (!isFirst()) {
        --index_;
    }
}

QString OnboardingProgress::positionLabel() const
{
    return QStringLiteral("Step %1 of %2: %3").arg(index_ + 1).arg(steps_.size()).arg(positionName(current()));
}

OnboardingFooter OnboardingFooter::of(const OnboardingProgress& progress, const QString& catName)
{
    const OnboardingStep step = progress.current();
    OnboardingFooter footer;
    footer.back = !progress.isFirst();
    footer.escapeGoesBack = footer.back && step != OnboardingStep::signIn;
    if (step == OnboardingStep::signIn) {
        footer.leading = Leading::lookAround;
        return footer;
    }
    footer.leading = progress.isLast() ? Leading::none : Leading::skip;
    footer.primaryFinishes = progress.isLast();
    switch (step) {
    case OnboardingStep::hi:
        footer.primary = QStringLiteral("Meet your cat");
        break;
    case OnboardingStep::permissions:
        footer.primary = QStringLiteral("Got it");
        break;
    case OnboardingStep::done:
        footer.primary = QStringLiteral("Say hi to ") + catName;
        break;
    default:
        footer.primary = QStringLiteral("Next");
        break;
    }
    return footer;
}

} // namespace nemi
