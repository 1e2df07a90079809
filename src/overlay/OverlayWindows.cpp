#include "overlay/OverlayWindows.h"

#include "core/frames/SpritePlacement.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "platform/Compositor.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// Points within which an overlay window's origin belongs to a screen.
constexpr double screenOriginTolerance = 1;

bool intersects(const Rect& a, const Rect& b)
{
    if (!(a.w > 0) || !(a.h > 0) || !(b.w > 0) || !(b.h > 0)) {
        return false;
    }
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

} // namespace

OverlayWindows::OverlayWindows(WindowShaper& shaper, const Compositor* compositor, PictureWindows* pictures,
    DrawnRegions* published, Occupant* occupant)
    : shaper_(shaper)
    , pictures_(pictures)
    , published_(published)
    , occupant_(occupant)
    , compositing_(compositor && compositor->isRunning())
{
    if (compositor) {
        compositorWatch_ = QObject::connect(compositor, &Compositor::runningChanged, [this](bool running) {
            setCompositing(running);
            renewForCompositor(running);
        });
    }
}

OverlayWindows::~OverlayWindows()
{
    QObject::disconnect(compositorWatch_);
}

void OverlayWindows::rebuild(OverlayInteraction& interaction)
{
    if (occupant_) {
        occupant_->windowsClosing();
    }
    interaction_ = &interaction;
    windows_.clear();
    frames_.clear();
    for (QScreen* screen : QGuiApplication::screens()) {
        auto window = std::make_unique<OverlayWindow>(screen, shaper_, published_);
        window->setCompositing(compositing_);
        window->overlayView().setInteraction(&interaction);
        window->overlayView().setPictureWindows(pictures_);
        window->overlayView().holdDrawnRegion(shapeHolds_ > 0);
        frames_.push_back(window->overlayView().frameGlobal());
        windows_.push_back(std::move(window));
    }
    clickHosts_.clear();
}

// xfwm4's compositor never shows a screen-sized translucent window that was
// already mapped when it started, for as long as that window lives (mapping it
// again does not help), while it shows one made after it started. So a
// compositor that starts gets fresh windows, once there were any.
void OverlayWindows::renewForCompositor(bool running)
{
    if (!running || !interaction_) {
        return;
    }
    rebuild(*interaction_);
    if (occupant_) {
        occupant_->windowsRenewed();
    }
}

void OverlayWindows::setCompositing(bool compositing)
{
    compositing_ = compositing;
    for (const auto& window : windows_) {
        window->setCompositing(compositing);
    }
}

OverlayWindow* OverlayWindows::containing(Vec2 point) const
{
    if (windows_.empty()) {
        return nullptr;
    }
    const auto found = std::find_if(windows_.begin(), windows_.end(),
        [&](const auto& window) { return window->overlayView().frameGlobal().contains(point); });
    return found != windows_.end() ? found->get() : windows_.front().get();
}

std::vector<std::size_t> OverlayWindows::overlapping(const Rect& rect, const std::vector<Rect>& frames)
{
    std::vector<std::size_t> indices;
    overlapping(rect, frames, indices);
    return indices;
}

bool OverlayWindows::overlapping(const Rect& rect, const std::vector<Rect>& frames, std::vector<std::size_t>& indices)
{
    // Compared as found, so that unchanged indices are neither written nor copied.
    bool changed = false;
    std::size_t found = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!intersects(rect, frames[i])) {
            continue;
        }
        if (found < indices.size() && indices[found] == i) {
            ++found;
            continue;
        }
        indices.resize(found);
        indices.push_back(i);
        ++found;
        changed = true;
    }
    if (found != indices.size()) {
        indices.resize(found);
        changed = true;
    }
    return changed;
}

double OverlayWindows::decodeScale() const
{
    std::vector<double> scales;
    scales.reserve(windows_.size());
    for (const auto& window : windows_) {
        scales.push_back(window->devicePixelRatioF());
    }
    return SpritePlacement::decodeScale(scales, 2);
}

bool OverlayWindows::setCatFrame(const Rect& frame)
{
    for (const auto& window : windows_) {
        window->setCatFrame(frame);
    }
    return overlapping(frame, frames_, clickHosts_);
}

void OverlayWindows::applyClickThrough(bool ignores)
{
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        const bool hosts = std::find(clickHosts_.begin(), clickHosts_.end(), i) != clickHosts_.end();
        windows_[i]->setIgnoresMouseEvents(ignores || !hosts);
    }
}

void OverlayWindows::applyFullscreenVisibility(
    const std::vector<ScreenDesc>& screens, const std::function<bool(std::int64_t screenID)>& covered)
{
    for (const auto& window : windows_) {
        const Rect& frame = window->overlayView().frameGlobal();
        const auto screen = std::find_if(screens.begin(), screens.end(), [&](const ScreenDesc& s) {
            return std::abs(s.frame.x - frame.x) < screenOriginTolerance
                && std::abs(s.frame.y - frame.y) < screenOriginTolerance;
        });
        if (screen != screens.end() && covered(screen->id)) {
            window->orderOut();
        } else {
            window->orderFront();
        }
    }
}

void OverlayWindows::decorate(const std::vector<Surface>& surfaces, bool showsSurfaces, bool clipsDrawCat)
{
    for (const auto& window : windows_) {
        OverlayView& view = window->overlayView();
        // Compared first: the surfaces are copied only when they changed.
        if (view.debugSurfaces() != surfaces) {
            view.setDebugSurfaces(surfaces);
        }
        view.setShowsDebugSurfaces(showsSurfaces);
        if (clipsDrawCat) {
            view.setShowsPlaceholder(false);
        }
    }
}

OverlayWindows::ShapeHold::ShapeHold(OverlayWindows& windows)
    : windows_(windows)
{
    if (windows_.shapeHolds_++ == 0) {
        for (const auto& window : windows_.windows_) {
            window->overlayView().holdDrawnRegion(true);
        }
    }
}

OverlayWindows::ShapeHold::~ShapeHold()
{
    if (--windows_.shapeHolds_ == 0) {
        for (const auto& window : windows_.windows_) {
            window->overlayView().holdDrawnRegion(false);
        }
    }
}

} // namespace nemi
