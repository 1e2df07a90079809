#pragma once

#include "core/onboarding/OnboardingProgress.h"
#include "ui/livecat/LiveCatStage.h"

#include <QWidget>

#include <functional>

class QShortcut;

namespace nemi {

class AppModel;
class DesignContext;
class NemiCard;
class NemiPillButton;
class OnboardingDots;
class SettingsStore;
class StepArea;

// The first-run card, which fills the home window in place of its usual
// content until the person finishes or skips it: one step at a time on a
// card over the dawn gradient, the position dots, and a footer of buttons.
// Return presses the primary button and Escape goes back, each only where
// the step offers it; the sign-in step has no primary button, so Return
// stays with its form.
//
// Both ways of ending store "nemi.onboarding.completed" as true (never
// false; the card never reads it) and then call onFinish. Finishing on the
// last step also has the desktop cat celebrate for 4 s, between the two;
// skipping does not. onFinish runs inside a button's or a key's handler, so
// a host that deletes the card deletes it later. Everything it is given
// outlives it. GUI thread only.
class OnboardingFlow final : public QWidget {
    Q_OBJECT

public:
    static constexpr double celebrationSeconds = 4.0;

    // progress: the steps to offer, with the sign-in step when the person is
    // not signed in; stages: makes the meet step's live cat stage.
    OnboardingFlow(const DesignContext& design, AppModel& model, SettingsStore& settings, CatStageFactory stages,
        OnboardingProgress progress, std::function<void()> onFinish, QWidget* parent = nullptr);

    const OnboardingProgress& progress() const { return progress_; }
    // The direction of the last move.
    bool isForward() const { return forward_; }

    // Its parts, for the host and for looking at it.
    StepArea& stepArea() const { return *area_; }
    NemiCard& card() const { return *card_; }
    OnboardingDots& dots() const { return *dots_; }
    // "Skip for now" or "Just look around".
    NemiPillButton& leadingButton() const { return *leading_; }
    NemiPillButton& backButton() const { return *back_; }
    NemiPillButton& primaryButton() const { return *primary_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* stepView(OnboardingStep step);
    void next();
    void back();
    void move(bool forward);
    void finish();
    void skip();
    void markCompleted();
    void applyFooter();
    void placeCard();

    const DesignContext& design_;
    AppModel& model_;
    SettingsStore& settings_;
    CatStageFactory stages_;
    OnboardingProgress progress_;
    std::function<void()> onFinish_;
    bool forward_ = true;

    NemiCard* card_;
    StepArea* area_;
    OnboardingDots* dots_;
    NemiPillButton* leading_;
    NemiPillButton* back_;
    NemiPillButton* primary_;
    QShortcut* returnKey_;
    QShortcut* enterKey_;
    QShortcut* escapeKey_;
};

} // namespace nemi
