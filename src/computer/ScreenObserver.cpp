#include "computer/ScreenObserver.h"

#include "computer/ComputerLog.h"
#include "computer/TaskState.h"
#include "core/policy/AppRules.h"
#include "core/policy/TaintRules.h"
#include "core/system/CaptureSizing.h"
#include "core/system/CoordinateMapper.h"
#include "core/text/Wording.h"
#include "platform/WorkspaceSwitches.h"
#include "system/FrameEncoder.h"

#include <QGuiApplication>
#include <QScreen>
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

ToolReply ScreenObserver::noScreenshotYet()
{
    return ToolReply::refused(ToolOutcome::outOfBounds,
        QStringLiteral("There is no screenshot yet, so coordinates mean nothing. Take a screenshot first."));
}

ToolReply ScreenObserver::Shot::attachedTo(ToolReply reply) &&
{
    reply.image = std::move(image);
    reply.screen = meta;
    reply.frontmost = frontmost ? frontmost->bundleID : std::nullopt;
    reply.cursor = cursor;
    return reply;
}

void ScreenObserver::Settling::markOn(ToolReply& reply) const
{
    if (!status || status->kind == SettleStatus::Kind::waiting) {
        return;
    }
    reply.settled = status->isSettled();
    reply.changed = status->sawChange;
}

ScreenObserver::ScreenObserver(const ComputerDependencies& deps, const ComputerConfig& config)
    : deps_(deps)
    , config_(config)
{
}

ScreenObserver::~ScreenObserver() = default;

ScreenObserver::Layout ScreenObserver::currentLayout()
{
    DisplayLayout layout{deps_.desktop->displays()};
    const std::lock_guard guard(lock_);
    if (!epochs_) {
        epochs_ = EpochTracker{1, layout};
    } else {
        epochs_->observe(layout);
    }
    return {std::move(layout), epochs_->epoch};
}

void ScreenObserver::environmentChanged(bool spaceChanged)
{
    const std::lock_guard guard(lock_);
    if (!epochs_) {
        return;
    }
    if (spaceChanged) {
        epochs_->bump();
    }
    epochs_->observe(DisplayLayout{deps_.desktop->displays()});
}

void ScreenObserver::startWatching(std::shared_ptr<WorkspaceSwitches> workspaces)
{
    if (watching_) {
        return;
    }
    watching_ = std::make_unique<QObject>();
    workspaces_ = std::move(workspaces);
    QObject* context = watching_.get();
    const auto displaysChanged = [this] { environmentChanged(false); };
    const auto watchScreen = [context, displaysChanged](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, context, displaysChanged);
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context, [watchScreen, displaysChanged](QScreen* screen) {
        watchScreen(screen);
        displaysChanged();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context, displaysChanged);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, context, displaysChanged);
    if (workspaces_) {
        QObject::connect(
            workspaces_.get(), &WorkspaceSwitches::switched, context, [this] { environmentChanged(true); });
    }
}

OrReply<std::optional<ResolvedAction>> ScreenObserver::mapping(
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
        OrReply<Shot> shot = shoot(display, now.epoch, state);
        NEMI_TRY(shot);
        // The pointer is where the user left it, in a picture of another layout.
        state.takeover.expected.reset();
        return std::unexpected(std::move(*shot).attachedTo(ToolReply::refused(ToolOutcome::screenChanged,
            QStringLiteral("The screen changed: ") + current.error().message
                + QStringLiteral(". Nothing was done. Here is the screen now: use these coordinates. ")
                + displayList(now.layout, display.display))));
    }
    Result<ResolvedAction, MappingFailure> resolved = mapper.resolve(action, now.layout, CoordinateMapper::maxZoomEdge);
    if (!resolved) {
        return std::unexpected(ToolReply::refused(resolved.error().outcome, resolved.error().message));
    }
    return std::optional(std::move(*resolved));
}

std::optional<LumaFrame> ScreenObserver::thumbnail(const DisplayInfo& display)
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

ScreenObserver::Settling ScreenObserver::settle(const std::optional<LumaFrame>& baseline, const DisplayInfo& display,
    const SettleConfig& config, CancelToken& cancel)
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

OrReply<ScreenObserver::Shot> ScreenObserver::shoot(const DisplayInfo& display, std::int64_t epoch, TaskState& state)
{
    const CaptureSizing::PixelSize size = CaptureSizing::sentSize(
        display.pointsWidth, display.pointsHeight, config_.longEdge);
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
    state.setFrame(meta);
    state.setObserved(front);
    return Shot{
        .image = std::move(*jpeg),
        .meta = meta,
        .luma = FrameEncoder::luma(image, LumaFrame::defaultWidth, LumaFrame::defaultHeight),
        .frontmost = std::move(front),
        .cursor = CoordinateMapper(meta).pixel(deps_.input->location()),
    };
}

OrReply<ScreenObserver::Shot> ScreenObserver::zoom(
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
        return std::unexpected(captureFailure(image.error()));
    }
    std::optional<QString> jpeg = FrameEncoder::jpegBase64(*image, maxImageLength);
    if (!jpeg) {
        return std::unexpected(ToolReply::failed(QStringLiteral("The zoomed picture was too large to send.")));
    }
    std::optional<AppContext> front = frontmostContext();
    recordTaint(*image, front, state);
    state.setObserved(front);
    return Shot{
        .image = std::move(*jpeg),
        .meta = frame,
        .luma = std::nullopt,
        .frontmost = std::move(front),
        .cursor = CoordinateMapper(frame).pixel(deps_.input->location()),
    };
}

std::optional<AppContext> ScreenObserver::frontmostContext()
{
    std::optional<AppContext> front = deps_.desktop->frontmost();
    if (front && front->pid && AppRules::kind(front->bundleID) == AppKind::browser) {
        front->urlHost = deps_.ax->urlHost(*front->pid);
    }
    return front;
}

void ScreenObserver::recordTaint(const QImage& image, const std::optional<AppContext>& frontmost, TaskState& state)
{
    if (!state.lease()) {
        return;
    }
    const std::optional<QString> text = config_.readsScreenText ? std::optional(deps_.labels->readAll(image))
                                                                : std::nullopt;
    std::optional<TaskLease> lease = state.lease();
    if (!lease) {
        return;
    }
    lease->taint().record(TaintRules::sources(frontmost, text));
    state.setLease(std::move(lease));
}

ToolReply ScreenObserver::captureFailure(const CaptureFailure& failure)
{
    switch (failure.kind) {
    case CaptureFailure::Kind::timedOut:
        qCWarning(computerLog) << "Nemi can't take a picture of the screen: the X server did not answer in time";
        return ToolReply::refused(
            ToolOutcome::timeout, QStringLiteral("The screen did not answer in time. Take a new screenshot."));
    case CaptureFailure::Kind::noDisplay:
        return ToolReply::refused(
            ToolOutcome::screenChanged, QStringLiteral("That display is gone. Take a new screenshot."));
    case CaptureFailure::Kind::permission:
        qCWarning(computerLog) << "Nemi can't take a picture of the screen: it may not read the display";
        config_.needsRestart(Permission::screenRecording);
        return ToolReply::refused(ToolOutcome::needsPermission,
            Wording::forLinux(u"Screen Recording was just allowed, but macOS applies it only after Nemi restarts."));
    case CaptureFailure::Kind::failed:
        break;
    }
    // The capture's own words are for the log, not the model.
    qCWarning(computerLog).noquote() << "Nemi can't take a picture of the screen:" << failure.text;
    return ToolReply::failed(QStringLiteral("The screen could not be captured."));
}

QString ScreenObserver::displayList(const DisplayLayout& layout, std::optional<std::int64_t> except)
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

DisplayInfo ScreenObserver::preferredDisplay(const DisplayLayout& layout)
{
    const std::optional<AppContext> front = deps_.desktop->frontmost();
    const std::optional<std::int64_t> id = deps_.desktop->preferredDisplay(
        front ? front->pid : std::nullopt, deps_.input->location());
    if (const std::optional<DisplayInfo> found = id ? layout.display(*id) : std::nullopt) {
        return *found;
    }
    return layout.main().value_or(layout.displays.front());
}

DisplayInfo ScreenObserver::shotDisplay(const TaskState& state, const DisplayLayout& layout)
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

DisplayInfo ScreenObserver::sameDisplay(const DisplayInfo& chosen, const Layout& now)
{
    return now.layout.display(chosen.display).value_or(chosen);
}

std::optional<CellPoint> ScreenObserver::cursorCell(const DisplayInfo& display)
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
