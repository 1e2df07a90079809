#pragma once

#include "computer/ComputerDependencies.h"
#include "core/computer/AgentHUDState.h"
#include "core/computer/ComputerCard.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace nemi {

class TaskState;

// What computer use shows the person: the HUD, the approval card and the
// pointer mark. Any thread may call; every call posts its work to the GUI
// thread through the dependencies' onMain and never waits for it, so a
// window is never driven from the executor.
class SessionWindows {
public:
    explicit SessionWindows(const ComputerDependencies& deps);

    // The HUD while a step of a live task runs, with the task's last status's
    // step counter; nothing for a task that has ended.
    void show(const QString& title, AgentHUDState::Phase phase, const TaskState& task);
    // The HUD as the service's status has it.
    void show(const AgentHUDState& shown);
    void hideHUD();
    // The mark at a step's target, gone `lingering` seconds after.
    void markPointer(GlobalPoint at, double lingering);
    // Puts the card up; `answered` runs once on the GUI thread unless the
    // card is dismissed first.
    void present(const ComputerCard& card, const QImage& image, ComputerCardPresenting::Answered answered);
    void dismissCard();
    // The card, the HUD and the mark go.
    void putAway();

private:
    const std::function<void(ComputerDependencies::Work)> onMain_;
    const std::shared_ptr<AgentHUDPresenting> hud_;
    const std::shared_ptr<ComputerCardPresenting> cards_;
    const std::shared_ptr<PointerMarking> pointer_;
};

} // namespace nemi
