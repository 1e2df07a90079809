#pragma once

#include "computer/ComputerConfig.h"
#include "computer/ComputerDependencies.h"
#include "computer/OrReply.h"
#include "core/computer/SettleDetector.h"
#include "core/protocol/ScreenMeta.h"
#include "core/system/DisplayLayout.h"
#include "core/system/ResolvedAction.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace nemi {

class TaskState;
class WorkspaceSwitches;

// The model's eyes on the desktop: the displays and the epoch they belong to,
// the wait for the screen to hold still, screenshots and zooms for the model
// (the taint of what they show recorded in the task's lease), the display a
// task's pictures show, and model pixels turned into global points, refused
// for a screenshot of an older layout.
//
// The epoch grows whenever the displays or the workspace change, so a step
// aimed at an older screenshot can be refused. Threads: the roads call from
// the executor; environmentChanged and startWatching run on the GUI thread.
// The observer's lock guards the epochs alone and is never held while
// another is taken.
class ScreenObserver {
public:
    // The longest picture sent, in Base64 characters.
    static constexpr std::int64_t maxImageLength = 716'800;

    // The displays now and the epoch they belong to.
    struct Layout {
        DisplayLayout layout;
        std::int64_t epoch = 0;
    };

    // One picture for the model: the JPEG as Base64, where it lies, its grey
    // thumbnail for the loop judge (none for a zoom), the app in front when
    // it was taken, and the pointer in its pixels (none when the pointer is
    // on another display).
    struct Shot {
        QString image;
        ScreenMeta meta;
        std::optional<LumaFrame> luma;
        std::optional<AppContext> frontmost;
        std::optional<PixelPoint> cursor;

        // The reply with the picture, its place, the app in front and the
        // pointer on it.
        ToolReply attachedTo(ToolReply reply) &&;
    };

    // How a wait for the screen to hold still ended: the judge's last word
    // (none without a baseline, or when frames could not be had), and
    // whether the call was stopped meanwhile.
    struct Settling {
        std::optional<SettleStatus> status;
        bool cancelled = false;

        // The screen's settled and changed flags on the reply, when the wait
        // had a word on them.
        void markOn(ToolReply& reply) const;
    };

    ScreenObserver(const ComputerDependencies& deps, const ComputerConfig& config);
    ScreenObserver(const ScreenObserver&) = delete;
    ScreenObserver& operator=(const ScreenObserver&) = delete;
    ~ScreenObserver();

    Layout currentLayout();
    // The displays changed, or the workspace did (spaceChanged).
    void environmentChanged(bool spaceChanged);
    // Connects the displays' and the workspace's changes to
    // environmentChanged; once, later calls do nothing. GUI thread.
    void startWatching(std::shared_ptr<WorkspaceSwitches> workspaces);

    // Model pixels of any step turned into global points on the display of
    // the task's last screenshot: nothing for a step without points; a
    // reply when there is no screenshot, it belongs to an older layout (a
    // fresh one then, and the step is not done) or a point is off it.
    OrReply<std::optional<ResolvedAction>> mapping(const ComputerAction& action, TaskState& state, const Layout& now);
    // A 64 x 40 grey picture of the display now; none on any failure.
    std::optional<LumaFrame> thumbnail(const DisplayInfo& display);
    // Waits until the screen holds still after the baseline, at most the
    // configuration's maxWait; without a baseline only a short pause.
    Settling settle(const std::optional<LumaFrame>& baseline, const DisplayInfo& display, const SettleConfig& config,
        CancelToken& cancel);
    // One picture of the display for the model, which becomes the task's
    // frame, with the app in front as the one the task saw.
    OrReply<Shot> shoot(const DisplayInfo& display, std::int64_t epoch, TaskState& state);
    // A closer picture of part of the task's frame; the app in front becomes
    // the one the task saw, and the frame stays.
    OrReply<Shot> zoom(const ZoomCrop& crop, const ScreenMeta& frame, const DisplayInfo& display, TaskState& state);
    // The app in front, with its page's host when it is a browser.
    std::optional<AppContext> frontmostContext();

    // The answer to a step that needs a screenshot the task has not taken.
    static ToolReply noScreenshotYet();
    // "Other displays: ..." for every display but `except`; empty for none.
    static QString displayList(const DisplayLayout& layout, std::optional<std::int64_t> except);
    // The display of the front app's window, else the pointer's, else the
    // main one. The layout holds at least one display.
    DisplayInfo preferredDisplay(const DisplayLayout& layout);
    // The display the task's screenshots show.
    DisplayInfo shotDisplay(const TaskState& state, const DisplayLayout& layout);
    // The display a picture is taken of once the layout may have changed:
    // the same id in the new layout, else the one chosen before.
    static DisplayInfo sameDisplay(const DisplayInfo& chosen, const Layout& now);

private:
    ToolReply captureFailure(const CaptureFailure& failure);
    void recordTaint(const QImage& image, const std::optional<AppContext>& frontmost, TaskState& state);
    // The pointer's cell in a thumbnail of the display; none off it.
    std::optional<CellPoint> cursorCell(const DisplayInfo& display);

    const ComputerDependencies& deps_;
    const ComputerConfig& config_;
    std::mutex lock_;
    std::optional<EpochTracker> epochs_;
    // The watched changes' connections live as long as this, on the GUI thread.
    std::unique_ptr<QObject> watching_;
    std::shared_ptr<WorkspaceSwitches> workspaces_;
};

} // namespace nemi
