#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// The steps of the first-run card, in the order it shows them. The raw value
// is the case's place in that order.
enum class OnboardingStep {
    hi = 0,
    signIn = 1,
    meetCat = 2,
    talk = 3,
    permissions = 4,
    done = 5,
};

template <>
inline constexpr std::array allCases<OnboardingStep> = {
    OnboardingStep::hi,
    OnboardingStep::signIn,
    OnboardingStep::meetCat,
    OnboardingStep::talk,
    OnboardingStep::permissions,
    OnboardingStep::done,
};

// The step of that raw value; none outside 0 to 5.
std::optional<OnboardingStep> onboardingStep(int rawValue);

// The step's name in the card's position label ("Step 2 of 6: Sign in").
QString positionName(OnboardingStep step);

} // namespace nemi
