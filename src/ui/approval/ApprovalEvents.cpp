#include "ui/approval/ApprovalEvents.h"

#include "platform/InputOrigin.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace nemi {

namespace {

ApprovalEvent::Origin originOf(InputOrigin::Source source)
{
    switch (source) {
    case InputOrigin::Source::person:
        return ApprovalEvent::Origin::real;
    case InputOrigin::Source::ours:
        return ApprovalEvent::Origin::ours;
    case InputOrigin::Source::unknown:
        break;
    }
    return ApprovalEvent::Origin::unknown;
}

} // namespace

std::optional<ApprovalEvent> approvalEventOf(InputOrigin& origin, const QInputEvent* cause)
{
    if (!cause) {
        return std::nullopt;
    }
    switch (cause->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*cause);
        ApprovalEvent::Kind kind = ApprovalEvent::Kind::other;
        if (mouse.button() == Qt::LeftButton) {
            kind = cause->type() == QEvent::MouseButtonPress ? ApprovalEvent::Kind::leftPress
                                                             : ApprovalEvent::Kind::leftRelease;
        }
        return ApprovalEvent{kind, originOf(origin.ofMouse(mouse))};
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return ApprovalEvent{ApprovalEvent::Kind::key, originOf(origin.ofKey(static_cast<const QKeyEvent&>(*cause)))};
    default:
        return ApprovalEvent{ApprovalEvent::Kind::other, ApprovalEvent::Origin::unknown};
    }
}

} // namespace nemi
