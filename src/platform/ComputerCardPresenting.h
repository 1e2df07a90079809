#pragma once

#include "core/computer/ComputerCard.h"

#include <QImage>

#include <functional>

namespace nemi {

// Shows computer use's approval card. Called on the GUI thread.
class ComputerCardPresenting {
public:
    using Answered = std::function<void(CardAnswer)>;

    virtual ~ComputerCardPresenting() = default;

    // image: what the step touches, null when none could be taken.
    // `answered` runs once, with approve or deny, unless dismissed first.
    virtual void present(const ComputerCard& card, const QImage& image, Answered answered) = 0;
    // Drops the waiting answer without calling it and takes the card down.
    virtual void dismiss() = 0;
};

} // namespace nemi
