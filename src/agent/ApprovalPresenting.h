#pragma once

#include <QString>

#include <functional>

namespace nemi {

// How the device tool host asks the user about a call: one card at a time.
// The approval controller is the real one; tests script their own.
class ApprovalPresenting {
public:
    virtual ~ApprovalPresenting() = default;

    // A card is on screen.
    virtual bool isShowingCard() const = 0;
    // Shows a card: the preview's lines, the risk word ("high" or "low"),
    // whether it is about computer use, and how long it waits for an answer.
    virtual void ask(const QString& preview, const QString& risk, bool computer, double timeoutSeconds) = 0;
    // Withdraws the card without an answer.
    virtual void dismiss() = 0;

    // Called at most once per card with the decision word; only "approve" is a yes.
    std::function<void(const QString& decision)> onDecision;
};

} // namespace nemi
