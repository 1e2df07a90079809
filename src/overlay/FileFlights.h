#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/overlay/IconDestination.h"
#include "core/overlay/IconFlight.h"
#include "overlay/IconSprite.h"
#include "tools/PetActions.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nemi {

class OverlayView;

// The file icons the cat bats: lifted off the desktop at the paw's contact,
// rattling until the file tool knows where the file went, then flying into
// the trash, into a folder (whose icon bounces) or away; an icon never sent
// anywhere fades where it is. The sprites are drawn by the overlay views
// beneath the cat; frames are needed only while there is one.
class FileFlights final : public IconFlights {
public:
    // One overlay window that can carry icons.
    struct Host {
        QPointer<OverlayView> view;
        Rect frame;
        ScreenDesc screen;
        bool visible = false;
    };

    struct Providers {
        std::function<std::vector<Host>()> hosts;
        // A window-server rectangle (y down) in desktop points.
        std::function<Rect(QRectF)> toDesktop;
        std::function<bool()> reducesMotion;
        // A file's icon at about this size; the desktop's icon theme when absent.
        std::function<QImage(const QString& path, QSize size)> icon;
        // The cat's box in desktop points, none when it has none.
        std::function<std::optional<Rect>()> catBox;
        // Runs work once, that many seconds from now.
        std::function<void(double seconds, std::function<void()> work)> after;
        // Seconds on the clock the frames are drawn with.
        std::function<double()> now;
    };

    static constexpr double waitForLaunch = 4.0;

    explicit FileFlights(Providers providers);
    FileFlights(const FileFlights&) = delete;
    FileFlights& operator=(const FileFlights&) = delete;
    ~FileFlights() override;

    // Lifts the icon at `at` (window-server coordinates) into a sprite; the
    // new flight's id, none when there is no visible window under it.
    std::optional<int> lift(const QString& file, const QImage& picture, QRectF at);
    // Flies a lifted icon; ids unknown or launched already change nothing.
    void launch(int id, const IconDestination& to) override;
    // Takes an icon off screen at once.
    void remove(int id) override;

    bool has(int id) const { return flights_.contains(id); }
    bool launched(int id) const;
    // The path of a launched icon in flight; none while it waits or fades.
    std::optional<IconFlight> path(int id) const;
    // Something is on screen, so frames are due.
    bool moving() const { return !flights_.empty() || !bounces_.empty() || !painted_.empty(); }
    std::size_t bounces() const { return bounces_.size(); }

    // The sprites of one view at `now`, in drawing order.
    std::vector<IconSprite> sprites(const OverlayView* view, double now) const;
    // Hands every view its sprites for this frame; the last sprite drawn on a
    // view is its pose when a flight starts.
    void draw(double now);

private:
    struct Flight {
        Host host;
        Rect frame;
        QImage picture;
        double liftedAt = 0;
        // Lifted while the person asked for less motion: no rise, no rattle.
        bool still = false;
        bool launched = false;
        std::optional<IconFlight> path;
        std::vector<IconFlight::Pose> poses;
        double flightStart = 0;
        std::optional<double> fadeStart;
        double fadeFrom = 1;
        std::optional<IconSprite> drawn;
    };

    struct Bounce {
        QPointer<OverlayView> view;
        Rect frame;
        QImage picture;
        double start = 0;
    };

    IconSprite spriteOf(const Flight& flight, double now) const;
    void fade(Flight& flight, int id);
    IconFlight pathOf(const Flight& flight, const IconDestination& to) const;
    void bounce(const QString& folder, QRectF at);
    std::optional<Host> hostAt(const Rect& rect) const;
    void later(double seconds, std::function<void(FileFlights&)> work);

    Providers providers_;
    std::map<int, Flight> flights_;
    int serial_ = 0;
    std::vector<std::shared_ptr<Bounce>> bounces_;
    // The views handed sprites on the last frame.
    std::vector<QPointer<OverlayView>> painted_;
    std::shared_ptr<FileFlights*> self_;
};

} // namespace nemi
