// The observing road: screenshots after the screen holds still, zooms and
// where the pointer is, each judged like any step (shadow mode withholds no
// observation) and refused when aimed at a screenshot of an older layout.

#include "computer/ComputerSession.h"

#include "core/system/CoordinateMapper.h"
#include "core/text/Wording.h"

namespace nemi {

namespace {

// The wait before a screenshot: shorter than after a step, which has its
// own effect to wait for.
constexpr SettleConfig screenshotSettle{.maxWait = 1.2};

} // namespace

ToolReply ComputerSession::observe(const GuardedAction& guarded, const ComputerAction& action, const ToolCall& call,
    TaskState& state, CancelToken& cancel, const std::optional<PolicyQuestion>& policy)
{
    const OrReply<std::optional<ResolvedAction>> mapped = observer_.mapping(action, state, observer_.currentLayout());
    if (!mapped) {
        return mapped.error();
    }
    // Shadow mode withholds no observation: only a reply stops one.
    if (const StepAuthorizer::Authorization verdict = authorizer_.authorize(guarded, *mapped, call, state, cancel, policy);
        const auto* reply = std::get_if<ToolReply>(&verdict)) {
        return *reply;
    }
    // The user may have taken a while: the layout may have changed since.
    const ScreenObserver::Layout now = observer_.currentLayout();
    if (const OrReply<std::optional<ResolvedAction>> again = observer_.mapping(action, state, now); !again) {
        return again.error();
    }
    if (const auto* shot = std::get_if<ComputerAction::Screenshot>(&action.value)) {
        return screenshot(shot->display, state, now, cancel);
    }
    if (std::holds_alternative<ComputerAction::Zoom>(action.value)) {
        if (!*mapped || !(*mapped)->zoom) {
            return ScreenObserver::noScreenshotYet();
        }
        return zoom(*(*mapped)->zoom, state, now);
    }
    if (std::holds_alternative<ComputerAction::CursorPosition>(action.value)) {
        return pointerPosition(state);
    }
    return ToolReply::failed(QStringLiteral("That is not an observation."));
}

ToolReply ComputerSession::screenshot(
    std::optional<std::int64_t> id, TaskState& state, const ScreenObserver::Layout& now, CancelToken& cancel)
{
    if (now.layout.displays.empty()) {
        return ToolReply::failed(QStringLiteral("No display is attached."));
    }
    std::optional<DisplayInfo> asked = id ? now.layout.display(*id) : observer_.preferredDisplay(now.layout);
    if (!asked) {
        return ToolReply::refused(ToolOutcome::outOfBounds,
            QStringLiteral("There is no display %1. ").arg(*id)
                + ScreenObserver::displayList(now.layout, std::nullopt));
    }
    const DisplayInfo& display = *asked;
    windows_.show(QStringLiteral("Watching the screen"), AgentHUDState::Phase::acting, state);
    const ScreenObserver::Settling settled = observer_.settle(
        observer_.thumbnail(display), display, screenshotSettle, cancel);
    if (settled.cancelled) {
        return ToolReply::cancelled();
    }
    OrReply<ScreenObserver::Shot> shot = observer_.shoot(display, now.epoch, state);
    if (!shot) {
        return shot.error();
    }
    QString text = QStringLiteral("Screenshot of display %1, %2 by %3 pixels: coordinates use this size. ")
                       .arg(display.display)
                       .arg(shot->meta.width)
                       .arg(shot->meta.height);
    text += shot->cursor ? QStringLiteral("The pointer is at (%1, %2). ").arg(shot->cursor->x).arg(shot->cursor->y)
                         : QStringLiteral("The pointer is on another display. ");
    text += Wording::forLinux(u"Current Space only.");
    if (const QString others = ScreenObserver::displayList(now.layout, display.display); !others.isEmpty()) {
        text += u' ' + others;
    }
    ToolReply reply = std::move(*shot).attachedTo(ToolReply::ok(text));
    settled.markOn(reply);
    return reply;
}

ToolReply ComputerSession::zoom(const ZoomCrop& crop, TaskState& state, const ScreenObserver::Layout& now)
{
    const std::optional<ScreenMeta> frame = state.frame();
    const std::optional<DisplayInfo> display = frame ? now.layout.display(frame->display) : std::nullopt;
    if (!display) {
        return ScreenObserver::noScreenshotYet();
    }
    OrReply<ScreenObserver::Shot> zoomed = observer_.zoom(crop, *frame, *display, state);
    if (!zoomed) {
        return zoomed.error();
    }
    const PixelRegion& region = crop.region;
    return std::move(*zoomed).attachedTo(ToolReply::ok(QStringLiteral("Zoomed on (%1, %2) to (%3, %4), shown %5 by "
                                                                      "%6 pixels. Coordinates for actions stay in the "
                                                                      "full %7 by %8 screenshot.")
                                                           .arg(region.x0)
                                                           .arg(region.y0)
                                                           .arg(region.x1)
                                                           .arg(region.y1)
                                                           .arg(crop.outputWidth)
                                                           .arg(crop.outputHeight)
                                                           .arg(frame->width)
                                                           .arg(frame->height)));
}

ToolReply ComputerSession::pointerPosition(const TaskState& state)
{
    const std::optional<ScreenMeta> frame = state.frame();
    if (!frame) {
        return ScreenObserver::noScreenshotYet();
    }
    const std::optional<PixelPoint> pixel = CoordinateMapper(*frame).pixel(deps_.input->location());
    if (!pixel) {
        return ToolReply::ok(QStringLiteral("The pointer is not on the screen the last screenshot showed."));
    }
    ToolReply reply = ToolReply::ok(QStringLiteral("The pointer is at (%1, %2).").arg(pixel->x).arg(pixel->y));
    reply.cursor = pixel;
    return reply;
}

} // namespace nemi
