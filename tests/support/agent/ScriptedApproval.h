#pragma once

#include "agent/ApprovalPresenting.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi::test {

// Approval cards as a test scripts them: each card asked is recorded, and
// the test answers (or withdraws) the one on screen.
class ScriptedApproval final : public ApprovalPresenting {
public:
    struct Card {
        QString preview;
        QString risk;
        bool computer = false;
        double timeoutSeconds = 0;
    };

    bool isShowingCard() const override { return showing; }

    void ask(const QString& preview, const QString& risk, bool computer, double timeoutSeconds) override
    {
        cards.push_back(Card{preview, risk, computer, timeoutSeconds});
        showing = true;
    }

    void dismiss() override
    {
        showing = false;
        ++dismissals;
    }

    // Answers the card on screen, as the user would.
    void answer(const QString& decision)
    {
        showing = false;
        if (onDecision) {
            onDecision(decision);
        }
    }

    std::vector<Card> cards;
    bool showing = false;
    int dismissals = 0;
};

} // namespace nemi::test
