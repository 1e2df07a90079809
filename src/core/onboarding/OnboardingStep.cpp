#include "core/onboarding/OnboardingStep.h"

namespace nemi {

std::optional<OnboardingStep> onboardingStep(int rawValue)
{
    for (const OnboardingStep step : allCases<OnboardingStep>) {
        if (static_cast<int>(step) == rawValue) {
            return step;
        }
    }
    return std::nullopt;
}

QString positionName(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::hi:
        return QStringLiteral("Hi");
    case OnboardingStep::signIn:
        return QStringLiteral("Sign in");
    case OnboardingStep::meetCat:
        return QStringLiteral("Meet your cat");
    case OnboardingStep::talk:
        return QStringLiteral("How to talk to me");
    case OnboardingStep::permissions:
        return QStringLiteral("Let me help more");
    case OnboardingStep::done:
        return QStringLiteral("All set");
    }
    return {};
}

} // namespace nemi
