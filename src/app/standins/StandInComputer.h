#pragma once

#include "platform/ComputerCardPresenting.h"

namespace nemi {

// Stands in for computer use's approval card until it is built: a card,
// which nobody could see, is denied.
class StandInComputerCard final : public ComputerCardPresenting {
public:
    void present(const ComputerCard&, const QImage&, Answered answered) override { answered(CardAnswer::deny); }
    void dismiss() override {}
};

} // namespace nemi
