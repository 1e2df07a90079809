#pragma once

#include "core/overlay/BattedScene.h"
#include "core/overlay/IconDestination.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace nemi {

// The lifted file icons the file tools send on their way.
class IconFlights {
public:
    virtual ~IconFlights() = default;

    // Flies a lifted icon; ids unknown or launched already change nothing.
    virtual void launch(int id, const IconDestination& to) = 0;
    // Takes a lifted icon that is not to fly off screen at once.
    virtual void remove(int id) = 0;
};

// What the file tools ask of the desktop cat when they act a file operation
// out: the cat bats the file's icon and the icon flies where the file went.
// GUI thread only.
class PetActions {
public:
    virtual ~PetActions() = default;

    // A paw strike on the icon at `at` (window-server coordinates; none when
    // the file has no icon). Exactly one of work and cancelled is called, at
    // most once: work(true) at the paw's contact, work(false) when the strike
    // is not made (before hit returns when it cannot even begin), cancelled()
    // when it is cancelled before the contact. Returns the strike's id.
    virtual int hit(std::optional<QPointF> at, std::function<void(bool struck)> work, std::function<void()> cancelled)
        = 0;
    // Lifts a file's icon (window-server rectangle) off the desktop; its
    // flight id, none when nothing could be lifted.
    virtual std::optional<int> liftIcon(const QString& file, const QImage& picture, QRectF at) = 0;
    virtual IconFlights& flights() = 0;
    // The scene the latest contact opened, if still open.
    virtual const std::optional<BattedScene>& battedScene() const = 0;
    // The tool's work for that strike has ended.
    virtual void markWorkDone(int strike) = 0;
};

} // namespace nemi
