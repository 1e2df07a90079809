#pragma once

#include "ui/design/NemiPillButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace nemi {

// An approval card's Approve: it remembers the event that is pressing it
// while its click runs, so the card can tell a click (a mouse release) from
// a keyboard press (Space's release).
class ApproveButton final : public NemiPillButton {
public:
    using NemiPillButton::NemiPillButton;

    const QInputEvent* cause() const { return cause_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override { during(event, [&] { NemiPillButton::mouseReleaseEvent(event); }); }
    void keyReleaseEvent(QKeyEvent* event) override { during(event, [&] { NemiPillButton::keyReleaseEvent(event); }); }

private:
    template <typename Run>
    void during(const QInputEvent* event, Run run)
    {
        cause_ = event;
        run();
        cause_ = nullptr;
    }

    const QInputEvent* cause_ = nullptr;
};

} // namespace nemi
