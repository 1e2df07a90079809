// The model's eyes: screenshots after the screen holds still, zooms, where
// the pointer is, and model pixels turned into global points, refused for a
// screenshot of an older layout.

#include "computer/ComputerSession.h"

#include "core/policy/AppRules.h"
#include "core/policy/TaintRules.h"
#include "core/system/CaptureSizing.h"
#include "core/system/CoordinateMapper.h"
#include "core/text/Wording.h"
#include "system/FrameEncoder.h"

#include <QStringList>

#include <cmath>

namespace nemi {

namespace {

// Without a baseline nothing can be compared: the screen gets this long.
constexpr double unsettledPause = 0.15;
// Only a loop with no pause between frames comes near this.
constexpr int maxSamples = 600;
// Failed frames after which the wait gives up and the picture is taken.
constexpr int maxFailedFrames = 3;

ToolReply noScreenshotYet()
{
    return ToolReply::refused(ToolOutcome::outOfBounds,
        QStringLiteral("There is no screenshot yet, so coordinates mean nothing. Take a screenshot first."));
}

// Points as whole numbers, the fraction dropped toward zero.
QString whole(double points)
{
    return QString::number(static_cast<std::int64_t>(std::trunc(points)));
}

bool needsScreenshot(const ComputerAction& action)
{
    return std::holds_alternative<ComputerAction::Zoom>(action.value)
        || std::holds_alternative<ComputerAction::CursorPosition>(action.value) || !action.points().empty();
}

} // namespace

void ComputerSession::applySettling(ToolReply& reply, const std::optional<SettleStatus>& status)
{
    if (!status || status->kind == SettleStatus::Kind::waiting) {
        return;
    }
    reply.settled = status->isSettled();
    reply.changed = status->sawChange;
}

ToolReply ComputerSession::withShot(ToolReply reply, Shot shot)
{
    reply.image = std::move(shot.image);
    reply.screen = shot.meta;
    reply.frontmost = shot.frontmost ? shot.frontmost->bundleID : std::nullopt;
    reply.cursor = shot.cursor;
    return reply;
}

SettleConfig ComputerSession::screenshotSettle()
{
    return SettleConfig{
        .minWait = 0.08,
        .stableFor = 0.15,
        .minStableFrames = 2,
        .maxWait = 1.2,
        .cellDelta = 12,
        .minChangedCells = 1,
        .cursorRadius = 2,
    };
}

ToolReply ComputerSession::observe(
    const GuardedAction& guarded, const ComputerAction& action, const ToolCall& call, TaskState& state,
    const std::shared_ptr<CancelToken>& cancel)
{
    CancelToken unstoppable;
    CancelToken& token = cancel ? *cancel : unstoppable;
    const Step<std::optional<ResolvedAction>> mapped = mapping(action, state, currentLayout());
    if (!mapped) {
        return mapped.error();
    }
    // Shadow mode withholds no observation: only a reply stops one.
    if (const Authorization verdict = authorize(guarded, *mapped, call, state, token);
        const auto* reply = std::get_if<ToolReply>(&verdict)) {
        return *reply;
    }
    // The user may have taken a while: the layout may have changed since.
    const Layout now = currentLayout();
    if (const Step<std::optional<ResolvedAction>> again = mapping(action, state, now); !again) {
        return again.error();
    }
    if (const auto* shot = std::get_if<ComputerAction::Screenshot>(&action.value)) {
        return screenshot(shot->display, state, now, token);
    }
    if (std::holds_alternative<ComputerAction::Zoom>(action.value)) {
        const std::optional<ScreenMeta> frame = state.frame();
        const std::optional<DisplayInfo> display = frame ? now.layout.display(frame->display) : std::nullopt;
        if (!*mapped || !(*mapped)->zoom || !display) {
            return noScreenshotYet();
        }
        return zoom(*(*mapped)->zoom, *frame, *display, state);
    }
    if (std::holds_alternative<ComputerAction::CursorPosition>(action.value)) {
        const std::optional<ScreenMeta> frame = state.frame();
        if (!frame) {
            return noScreenshotYet();
        }
        const std::optional<PixelPoint> pixel = CoordinateMapper(*frame).pixel(deps_.input->location());
        if (!pixel) {
            return ToolReply::ok(QStringLiteral("The pointer is not on the screen the last screenshot showed."));
        }
        ToolReply reply = ToolReply::ok(QStringLiteral("The pointer is at (%1, %2).").arg(pixel->x).arg(pixel->y));
        reply.cursor = pixel;
        return reply;
    }
    return ToolReply::failed(QStringLiteral("That is not an observation."));
}

ToolReply ComputerSession::screenshot(
    std::optional<std::int64_t> id, TaskState& state, const Layout& now, CancelToken& cancel)
{
    if (now.layout.displays.empty()) {
        return ToolReply::failed(QStringLiteral("No display is attached."));
    }
    std::optional<DisplayInfo> asked = id ? now.layout.display(*id) : preferredDisplay(now.layout);
    if (!asked) {
        return ToolReply::refused(ToolOutcome::outOfBounds,
            QStringLiteral("There is no display %1. ").arg(*id) + displayList(now.layout, std::nullopt));
    }
    const DisplayInfo& display = *asked;
    windows_.show(QStringLiteral("Watching the screen"), AgentHUDState::Phase::acting, state);
    const Settling settled = settle(thumbnail(display), display, screenshotSettle(), cancel);
    if (settled.cancelled) {
        return ToolReply::cancelled();
    }
    Step<Shot> shot = shoot(display, now.epoch, state);
    if (!shot) {
        return shot.error();
    }
    state.setFrame(shot->meta);
    state.setObserved(shot->frontmost);

    QString text = QStringLiteral("Screenshot of display %1, %2 by %3 pixels: coordinates use this size. ")
                       .arg(display.display)
                       .arg(shot->meta.width)
                       .arg(shot->meta.height);
    text += shot->cursor ? QStringLiteral("The pointer is at (%1, %2). ").arg(shot->cursor->x).arg(shot->cursor->y)
                         : QStringLiteral("The pointer is on another display. ");
    text += Wording::forLinux(u"Current Space only.");
    if (const QString others = displayList(now.layout, display.display); !others.isEmpty()) {
        text += u' ' + others;
    }
    ToolReply reply = withShot(ToolReply::ok(text), std::move(*shot));
    applySettling(reply, settled.status);
    return reply;
}

ToolReply ComputerSession::zoom(
    const ZoomCrop& crop, const ScreenMeta& frame, const DisplayInfo& display, TaskState& state)
{
    const std::expected<QImage, CaptureFailure> image = deps_.screen->capture({
        .display = display.display,
        .width = std::max<std::int64_t>(crop.outputWidth, 1),
        .height = std::max<std::int64_t>(crop.outputHeight, 1),
        .crop = crop.localPoints,
        .fresh = true,
    });
    if (!image) {
        return captureFailure(image.error());
    }
    std::optional<QString> jpeg = FrameEncoder::jpegBase64(*image, maxImageLength);
    if (!jpeg) {
        return ToolReply::failed(QStringLiteral("The zoomed picture was too large to send."));
    }
    const std::optional<AppContext> front = frontmostContext();
    recordTaint(*image, front, state);
    state.setObserved(front);

    const PixelRegion& region = crop.region;
    ToolReply reply = ToolReply::ok(QStringLiteral("Zoomed on (%1, %2) to (%3, %4), shown %5 by %6 pixels. "
                                                   "Coordinates for actions stay in the full %7 by %8 screenshot.")
                                        .arg(region.x0)
                                        .arg(region.y0)
                                        .arg(region.x1)
                                        .arg(region.y1)
                                        .arg(crop.outputWidth)
                                        .arg(crop.outputHeight)
                                        .arg(frame.width)
                                        .arg(frame.height));
    reply.image = std::move(jpeg);
    reply.screen = frame;
    reply.frontmost = front ? front->bundleID : std::nullopt;
    reply.cursor = CoordinateMapper(frame).pixel(deps_.input->location());
    return reply;
}

ComputerSession::Step<std::optional<ResolvedAction>> ComputerSession::mapping(
    const ComputerAction& action, TaskState& state, const Layout& now)
{
    if (!needsScreenshot(action)) {
        return std::nullopt;
    }
    const std::optional<ScreenMeta> frame = state.frame();
    if (!frame) {
        return std::unexpected(noScreenshotYet());
    }
    const CoordinateMapper mapper(*frame);
    if (const Result<void, MappingFailure> current = mapper.check(now.layout, now.epoch); !current) {
        if (now.layout.displays.empty()) {
            return std::unexpected(ToolReply::failed(QStringLiteral("No display is attached.")));
        }
        const DisplayInfo display = now.layout.display(frame->display).value_or(preferredDisplay(now.layout));
        Step<Shot> shot = shoot(display, now.epoch, state);
        NEMI_TRY(shot);
        state.setFrame(shot->meta);
        state.setObserved(shot->frontmost);
        // The pointer is where the user left it, in a picture of another layout.
        state.takeover.expected.reset();
        return std::unexpected(withShot(ToolReply::refused(ToolOutcome::screenChanged,
                                            QStringLiteral("The screen changed: ") + current.error().message
                                                + QStringLiteral(". Nothing was done. Here is the screen now: use "
                                                                 "these coordinates. ")
                                                + displayList(now.layout, display.display)),
            std::move(*shot)));
    }
    Result<ResolvedAction, MappingFailure> resolved
        = mapper.resolve(action, now.layout, CoordinateMapper::maxZoomEdge);
    if (!resolved) {
        return std::unexpected(ToolReply::refused(resolved.error().outcome, resolved.error().message));
    }
    return std::optional(std::move(*resolved));
}

std::optional<LumaFrame> ComputerSession::thumbnail(const DisplayInfo& display)
{
    const std::expected<QImage, CaptureFailure> image = deps_.screen->capture({
        .display = display.display,
        .width = LumaFrame::defaultWidth,
        .height = LumaFrame::defaultHeight,
        .fresh = false,
    });
    if (!image) {
        return std::nullopt;
    }
    return FrameEncoder::luma(*image, LumaFrame::defaultWidth, LumaFrame::defaultHeight);
}

ComputerSession::Settling ComputerSession::settle(
    const std::optional<LumaFrame>& baseline, const DisplayInfo& display, const SettleConfig& config,
    CancelToken& cancel)
{
    if (!baseline) {
        return {.status = std::nullopt, .cancelled = deps_.clock->wait(cancel, unsettledPause)};
    }
    SettleDetector detector(*baseline, cursorCell(display), config);
    const double start = deps_.clock->now();
    int failures = 0;
    for (int sample = 0; sample < maxSamples; ++sample) {
        const bool stopped = config_.sampleInterval > 0 ? deps_.clock->wait(cancel, config_.sampleInterval)
                                                        : cancel.isCancelled();
        if (stopped) {
            return {.status = std::nullopt, .cancelled = true};
        }
        const std::optional<LumaFrame> frame = thumbnail(display);
        if (!frame) {
            if (++failures >= maxFailedFrames) {
                return {};
            }
            continue;
        }
        const SettleStatus status = detector.observe(*frame, deps_.clock->now() - start, cursorCell(display));
        if (status.kind != SettleStatus::Kind::waiting) {
            return {.status = status, .cancelled = false};
        }
    }
    return {};
}

ComputerSession::Step<ComputerSession::Shot> ComputerSession::shoot(
    const DisplayInfo& display, std::int64_t epoch, TaskState& state)
{
    const CaptureSizing::PixelSize size
        = CaptureSizing::sentSize(display.pointsWidth, display.pointsHeight, config_.longEdge);
    double began = deps_.clock->now();
    const std::expected<QImage, CaptureFailure> captured = deps_.screen->capture({
        .display = display.display,
        .width = std::max<std::int64_t>(size.width, 1),
        .height = std::max<std::int64_t>(size.height, 1),
        .fresh = true,
    });
    config_.measure(QStringLiteral("capture"), deps_.clock->now() - began);
    if (!captured) {
        return std::unexpected(captureFailure(captured.error()));
    }
    const QImage image = FrameEncoder::fitted(*captured, size.width, size.height);
    began = deps_.clock->now();
    std::optional<QString> jpeg = FrameEncoder::jpegBase64(image, maxImageLength);
    config_.measure(QStringLiteral("encode"), deps_.clock->now() - began);
    if (!jpeg) {
        return std::unexpected(ToolReply::failed(QStringLiteral("The screenshot was too large to send.")));
    }
    std::optional<AppContext> front = frontmostContext();
    recordTaint(image, front, state);
    const ScreenMeta meta{
        .display = display.display,
        .width = size.width,
        .height = size.height,
        .scale = display.scale,
        .originX = display.originX,
        .originY = display.originY,
        .pointsWidth = display.pointsWidth,
        .pointsHeight = display.pointsHeight,
        .epoch = epoch,
    };
    return Shot{
        .image = std::move(*jpeg),
        .meta = meta,
        .luma = FrameEncoder::luma(image, LumaFrame::defaultWidth, LumaFrame::defaultHeight),
        .frontmost = std::move(front),
        .cursor = CoordinateMapper(meta).pixel(deps_.input->location()),
    };
}

std::optional<AppContext> ComputerSession::frontmostContext()
{
    std::optional<AppContext> front = deps_.desktop->frontmost();
    if (front && front->pid && AppRules::kind(front->bundleID) == AppKind::browser) {
        front->urlHost = deps_.ax->urlHost(*front->pid);
    }
    return front;
}

void ComputerSession::recordTaint(const QImage& image, const std::optional<AppContext>& frontmost, TaskState& state)
{
    if (!state.lease()) {
        return;
    }
    const std::optional<QString> text
        = config_.readsScreenText ? std::optional(deps_.labels->readAll(image)) : std::nullopt;
    std::optional<TaskLease> lease = state.lease();
    if (!lease) {
        return;
    }
    lease->taint().record(TaintRules::sources(frontmost, text));
    state.setLease(std::move(lease));
}

ToolReply ComputerSession::captureFailure(const CaptureFailure& failure)
{
    switch (failure.kind) {
    case CaptureFailure::Kind::timedOut:
        return ToolReply::refused(
            ToolOutcome::timeout, QStringLiteral("The screen did not answer in time. Take a new screenshot."));
    case CaptureFailure::Kind::noDisplay:
        return ToolReply::refused(
            ToolOutcome::screenChanged, QStringLiteral("That display is gone. Take a new screenshot."));
    case CaptureFailure::Kind::permission:
        config_.needsRestart(Permission::screenRecording);
        return ToolReply::refused(ToolOutcome::needsPermission,
            Wording::forLinux(u"Screen Recording was just allowed, but macOS applies it only after Nemi restarts."));
    case CaptureFailure::Kind::failed:
        break;
    }
    // The capture's own words are for the log, not the model.
    return ToolReply::failed(QStringLiteral("The screen could not be captured."));
}

QString ComputerSession::displayList(const DisplayLayout& layout, std::optional<std::int64_t> except)
{
    QStringList items;
    for (const DisplayInfo& display : layout.displays) {
        if (display.display == except) {
            continue;
        }
        items << QStringLiteral("display %1 is %2 by %3 points at (%4, %5)")
                     .arg(display.display)
                     .arg(whole(display.pointsWidth), whole(display.pointsHeight), whole(display.originX),
                         whole(display.originY));
    }
    return items.isEmpty() ? QString() : QStringLiteral("Other displays: ") + items.join(u"; ") + u'.';
}

DisplayInfo ComputerSession::preferredDisplay(const DisplayLayout& layout)
{
    const std::optional<AppContext> front = deps_.desktop->frontmost();
    const std::optional<std::int64_t> id
        = deps_.desktop->preferredDisplay(front ? front->pid : std::nullopt, deps_.input->location());
    if (const std::optional<DisplayInfo> found = id ? layout.display(*id) : std::nullopt) {
        return *found;
    }
    return layout.main().value_or(layout.displays.front());
}

DisplayInfo ComputerSession::shotDisplay(const TaskState& state, const DisplayLayout& layout)
{
    const std::optional<ScreenMeta> frame = state.frame();
    if (const std::optional<DisplayInfo> shown = frame ? layout.display(frame->display) : std::nullopt) {
        return *shown;
    }
    if (!layout.displays.empty()) {
        return preferredDisplay(layout);
    }
    return DisplayInfo{.display = 0, .pointsWidth = 1, .pointsHeight = 1, .scale = 1, .main = true};
}

std::optional<CellPoint> ComputerSession::cursorCell(const DisplayInfo& display)
{
    const GlobalPoint pointer = deps_.input->location();
    const double width = display.pointsWidth > 1 ? display.pointsWidth : 1;
    const double height = display.pointsHeight > 1 ? display.pointsHeight : 1;
    const double fx = (pointer.x - display.originX) / width;
    const double fy = (pointer.y - display.originY) / height;
    if (fx < 0 || fx > 1 || fy < 0 || fy > 1) {
        return std::nullopt;
    }
    return CellPoint::at(fx, fy, LumaFrame::defaultWidth, LumaFrame::defaultHeight);
}

} // namespace nemi
