#pragma once

#include "agent/ApprovalPresenting.h"

#include <QObject>

namespace nemi {

// Stands in for the approval cards until they are built: no card shows, and
// whatever is asked is declined on the next turn of the event loop, unless
// it was withdrawn before.
class StandInApproval final : public QObject, public ApprovalPresenting {
public:
    bool isShowingCard() const override { return false; }

    void ask(const QString&, const QString&, bool, double) override
    {
        const int card = ++cards_;
        QMetaObject::invokeMethod(
            this,
            [this, card] {
                if (card == cards_ && onDecision) {
                    onDecision(QStringLiteral("deny"));
                }
            },
            Qt::QueuedConnection);
    }

    void dismiss() override { ++cards_; }

private:
    int cards_ = 0;
};

} // namespace nemi
