#include "computer/SessionWindows.h"

#include "computer/TaskState.h"

namespace nemi {

SessionWindows::SessionWindows(const ComputerDependencies& deps)
    : onMain_(deps.onMain)
    , hud_(deps.hud)
    , cards_(deps.cards)
    , pointer_(deps.pointer)
{
}

void SessionWindows::show(const QString& title, AgentHUDState::Phase phase, const TaskState& task)
{
    if (task.ended()) {
        return;
    }
    const std::optional<ComputerStatus> status = task.status();
    AgentHUDState shown{title, std::nullopt, std::nullopt, phase};
    if (status) {
        shown.step = status->step;
        shown.maxSteps = status->maxSteps;
    }
    show(shown);
}

void SessionWindows::show(const AgentHUDState& shown)
{
    onMain_([hud = hud_, shown] { hud->show(shown); });
}

void SessionWindows::hideHUD()
{
    onMain_([hud = hud_] { hud->hide(); });
}

void SessionWindows::markPointer(GlobalPoint at, double lingering)
{
    onMain_([pointer = pointer_, at, lingering] { pointer->show(at, lingering); });
}

void SessionWindows::present(const ComputerCard& card, const QImage& image, ComputerCardPresenting::Answered answered)
{
    onMain_([cards = cards_, card, image, answered = std::move(answered)] { cards->present(card, image, answered); });
}

void SessionWindows::dismissCard()
{
    onMain_([cards = cards_] { cards->dismiss(); });
}

void SessionWindows::putAway()
{
    onMain_([cards = cards_, hud = hud_, pointer = pointer_] {
        cards->dismiss();
        hud->hide();
        pointer->hide();
    });
}

} // namespace nemi
