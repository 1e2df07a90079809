#pragma once

#include "platform/AgentHUDPresenting.h"
#include "platform/ComputerCardPresenting.h"
#include "platform/PointerMarking.h"

namespace nemi {

// Stand in for computer use's windows until they are built: nothing is
// shown, and a card, which nobody could see, is denied.
class StandInComputerCard final : public ComputerCardPresenting {
public:
    void present(const ComputerCard&, const QImage&, Answered answered) override { answered(CardAnswer::deny); }
    void dismiss() override {}
};

class StandInAgentHUD final : public AgentHUDPresenting {
public:
    void show(const AgentHUDState&) override {}
    void hide() override {}
};

class StandInPointerMark final : public PointerMarking {
public:
    void show(GlobalPoint, double) override {}
    void hide() override {}
};

} // namespace nemi
