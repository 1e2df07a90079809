#pragma once

#include "core/onboarding/OnboardingStep.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// Which steps one showing of the first-run card offers, and which one is
// current. A person who is signed in already is never offered the sign-in
// step; one who signs in on it keeps it, so going back returns to it. Moving
// never wraps around and never jumps.
class OnboardingProgress {
public:
    explicit OnboardingProgress(bool offeringSignIn);

    const std::vector<OnboardingStep>& steps() const { return steps_; }
    int index() const { return index_; }
    OnboardingStep current() const { return steps_[static_cast<std::size_t>(index_)]; }
    bool isFirst() const { return index_ == 0; }
    bool isLast() const { return index_ == static_cast<int>(steps_.size()) - 1; }

    // One step on, or back; nothing on the last, or the first.
    void forward();
    void back();

    // "Step 1 of 5: Hi".
    QString positionLabel() const;

    bool operator==(const OnboardingProgress&) const = default;

private:
    std::vector<OnboardingStep> steps_;
    int index_ = 0;
};

// What the card's footer offers on the current step: the text button on the
// leading side, Back, the primary button, and whether Escape goes back.
struct OnboardingFooter {
    enum class Leading { skip, lookAround, none };

    Leading leading = Leading::skip;
    bool back = false;
    // None on the sign-in step, whose form has buttons of its own.
    std::optional<QString> primary;
    // The primary button finishes the card rather than moving on.
    bool primaryFinishes = false;
    bool escapeGoesBack = false;

    // catName names the active cat on the last step's button.
    static OnboardingFooter of(const OnboardingProgress& progress, const QString& catName);

    bool operator==(const OnboardingFooter&) const = default;
};

} // namespace nemi
